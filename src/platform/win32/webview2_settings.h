#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include "util/result.h"
#include "window/webview_settings.h"

namespace quarvex::platform::win32 {

// Applies one setting through the settings interface that carries it. A setting whose interface
// the installed engine lacks is skipped with success; a failed call is the error.
util::Status apply_setting(ICoreWebView2* webview, ICoreWebView2Controller* controller,
                           const window::WebViewSetting& setting);

}  // namespace quarvex::platform::win32
