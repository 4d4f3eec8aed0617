#pragma once

#include "platform/win32/webview_engine.h"

namespace quarvex::platform::win32 {

// The engine behind the Windows web views: Microsoft's runtime, reached through its loader
// (docs/windows.md says what it does, call by call).
class WebView2Engine final : public WebViewEngine {
 public:
  util::Result<std::unique_ptr<port::NativeWebView>> create(
      Win32NativeWindow& window, std::unique_ptr<WebViewHost> host,
      const port::WebViewRequest& request, port::WebViewObserver& observer) override;
};

}  // namespace quarvex::platform::win32
