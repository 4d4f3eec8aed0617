/*
 * Creates a web view in two steps: starting the engine for the host's window, then passing host
 * and engine on to WebView2WebView.
 */
#include "platform/win32/webview2_engine.h"

#include <memory>

#include "platform/win32/engine_start.h"
#include "platform/win32/webview2_webview.h"

namespace quarvex::platform::win32 {

util::Result<std::unique_ptr<port::NativeWebView>> WebView2Engine::create(
    Win32NativeWindow& window, std::unique_ptr<WebViewHost> host,
    const port::WebViewRequest& request, port::WebViewObserver& observer) {
  // The handle is read before host is moved away below; on failure host is destroyed here.
  auto started = start_engine(request.environment, host->handle());
  if (!started) return started.error();
  return WebView2WebView::create(window, std::move(host), std::move(started).value(), request,
                                 observer);
}

}  // namespace quarvex::platform::win32
