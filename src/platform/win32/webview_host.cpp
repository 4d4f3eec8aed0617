#include "platform/win32/webview_host.h"

#include "platform/win32/window_classes.h"

namespace quarvex::platform::win32 {

// Hidden until the web view is shown; the web view's visibility carries the window's.
WebViewHost::WebViewHost(HWND parent) {
  register_webview_host_class();
  RECT client{};
  GetClientRect(parent, &client);
  window_ =
      CreateWindowExW(0, kWebViewHostClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, client.right,
                      client.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) return;
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0,
               SWP_ASYNCWINDOWPOS | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

WebViewHost::~WebViewHost() {
  if (window_ != nullptr) DestroyWindow(window_);
}

}  // namespace quarvex::platform::win32
