#include "platform/win32/window_classes.h"

namespace quarvex::platform::win32 {
namespace {

// No icon, cursor, brush or menu: the window and the web view inside it draw everything.
void register_class(const wchar_t* name, UINT styles, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = styles;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = name;
  RegisterClassExW(&window_class);
}

// The focus belongs to the engine's own window inside the host.
LRESULT CALLBACK host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS) {
    if (HWND engine = GetWindow(window, GW_CHILD)) SetFocus(engine);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void register_window_class(const wchar_t* name, WNDPROC procedure) {
  register_class(name, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, procedure);
}

void register_webview_host_class() {
  register_class(kWebViewHostClass, CS_HREDRAW | CS_VREDRAW, host_procedure);
}

}  // namespace quarvex::platform::win32
