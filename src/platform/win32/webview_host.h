#pragma once

#include <windows.h>

namespace quarvex::platform::win32 {

// The child window that holds a web view, at the client origin of its top-level window and the
// size of its client area, above its siblings. Destroyed with this object.
class WebViewHost {
 public:
  explicit WebViewHost(HWND parent);
  ~WebViewHost();
  WebViewHost(const WebViewHost&) = delete;
  WebViewHost& operator=(const WebViewHost&) = delete;

  HWND handle() const { return window_; }

 private:
  HWND window_;
};

}  // namespace quarvex::platform::win32
