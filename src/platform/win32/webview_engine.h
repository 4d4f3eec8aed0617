#pragma once

#include <memory>

#include "platform/win32/webview_host.h"
#include "platform/win32/win32_native_window.h"
#include "port/platform.h"
#include "util/result.h"

namespace quarvex::platform::win32 {

// The web engine behind the Windows web views. Its one implementation needs the engine maker's
// SDK and is built where that SDK is at hand; docs/windows.md says what it does, call by call.
// Without it, creating a web view fails with an error.
class WebViewEngine {
 public:
  virtual ~WebViewEngine() = default;

  // Creates the engine environment of `request` and then the web view inside `host`; while the
  // engine works, the thread's message loop keeps dispatching. The web view takes `host` over
  // and closes it with itself. Runs on the event-loop thread, COM initialised there.
  virtual util::Result<std::unique_ptr<port::NativeWebView>> create(
      Win32NativeWindow& window, std::unique_ptr<WebViewHost> host,
      const port::WebViewRequest& request, port::WebViewObserver& observer) = 0;
};

}  // namespace quarvex::platform::win32
