// What the top-level window's messages tell the core.
#include "platform/win32/dpi_awareness.h"
#include "platform/win32/win32_native_window.h"

namespace quarvex::platform::win32 {
namespace {

port::SizeKind size_kind(WPARAM size_type) {
  switch (size_type) {
    case SIZE_MINIMIZED:
      return port::SizeKind::kMinimized;
    case SIZE_MAXIMIZED:
      return port::SizeKind::kMaximized;
    default:
      return port::SizeKind::kRestored;
  }
}

}  // namespace

LRESULT CALLBACK Win32NativeWindow::procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  auto* native = reinterpret_cast<Win32NativeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (native != nullptr && native->handle(message, wparam, lparam)) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

// The observer may delete this object while it hears of the destruction; a caller of report()
// touches nothing of it afterwards.
void Win32NativeWindow::report(const std::function<void(port::WindowObserver&)>& call) {
  port::WindowObserver& observer = observer_;
  loop_.guard([&] { call(observer); });
}

bool Win32NativeWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      report([](port::WindowObserver& observer) { observer.on_close_requested(); });
      return true;
    case WM_DESTROY:
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      on_destroyed();
      report([](port::WindowObserver& observer) { observer.on_window_destroyed(); });
      return true;
    case WM_SIZE: {
      const window::WindowBounds now = bounds();
      const port::SizeKind kind = size_kind(wparam);
      report([&](port::WindowObserver& observer) { observer.on_resized(now, kind); });
      return false;
    }
    case WM_MOVE: {
      const window::WindowBounds now = bounds();
      report([&](port::WindowObserver& observer) { observer.on_moved(now); });
      return false;
    }
    // The window is on its way; WM_MOVE tells the core once it has arrived.
    case WM_MOVING:
      if (move_follower_ != nullptr) move_follower_->notify_parent_moved();
      return false;
    case WM_SETFOCUS:
      report([](port::WindowObserver& observer) { observer.on_focus_received(); });
      return false;
    case WM_ENTERSIZEMOVE:
      report([](port::WindowObserver& observer) { observer.on_size_move_started(); });
      return false;
    case WM_DPICHANGED: {
      // The core gives the client area its logical size at the new scale; the system's
      // rectangle, its outer size scaled frame and all, misses that by the frame's rounding at
      // each scale, so it only places the window. A window the core does not size (maximized,
      // minimized, fullscreen) takes the system's rectangle whole.
      const double scale = scale_factor_of(LOWORD(wparam));
      const RECT suggested = *reinterpret_cast<const RECT*>(lparam);
      const bool sized_by_core = !IsZoomed(window_) && !IsIconic(window_) && !windowed_;
      report([&](port::WindowObserver& observer) { observer.on_scale_factor_changed(scale); });
      if (window_ != nullptr) {
        SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (sized_by_core ? SWP_NOSIZE : 0));
      }
      return true;
    }
    case WM_SETTINGCHANGE:
      report([](port::WindowObserver& observer) { observer.on_system_settings_changed(); });
      return false;
    default:
      return false;
  }
}

}  // namespace quarvex::platform::win32
