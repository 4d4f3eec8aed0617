/*
 * Wraps one top-level Win32 window for the core, from its creation through changes of size, theme
 * and fullscreen to its end. create() stores the object's address in the window's user data, and
 * from then on the window procedure hands messages to it. window_ is the shared state: the methods
 * act on that handle, and it turns null once the window is gone. Both ways out, deleting the
 * object and WM_DESTROY, clear the user data first and then release what the window held through
 * on_destroyed().
 */
#include "platform/win32/win32_native_window.h"

#include <dwmapi.h>

#include <algorithm>

#include "platform/win32/appearance.h"
#include "platform/win32/dpi_awareness.h"
#include "platform/win32/window_creation.h"
#include "platform/win32/window_icon.h"
#include "util/system_procedure_windows.h"

namespace quarvex::platform::win32 {
namespace {

using DisplayAffinityFunction = BOOL WINAPI(HWND window, DWORD affinity);
// Not in every SDK header: Windows 10 version 2004 and later.
constexpr DWORD kExcludeFromCapture = 0x11;

// Negative sizes become 0, since the cast to uint32_t would turn a width of -1 into 4294967295.
// The origin keeps its sign: monitors left of or above the primary one have negative coordinates.
window::PhysicalRect to_rect(POINT origin, LONG width, LONG height) {
  return {
      {origin.x, origin.y},
      {static_cast<uint32_t>(std::max(0L, width)), static_cast<uint32_t>(std::max(0L, height))}};
}

// The whole monitor, taskbar area included, so that a fullscreen window covers it; a window off
// every screen gets the nearest monitor. GetMonitorInfoW fails unless cbSize is set.
RECT monitor_rect(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}

// SetWindowPos wants a width and a height, not corners: left 1920 and right 3840 give a width of
// 1920.
void place(HWND window, const RECT& rect, UINT flags) {
  SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

util::Result<std::unique_ptr<Win32NativeWindow>> Win32NativeWindow::create(
    const port::WindowRequest& request, port::WindowObserver& observer, EventLoop& loop) {
  // The object comes first so that a failed creation can simply return: with window_ still null
  // the destructor does nothing.
  std::unique_ptr<Win32NativeWindow> native(new Win32NativeWindow(request, observer, loop));
  auto window = create_top_level_window(request.plan, procedure);
  if (!window) return window.error();
  native->window_ = window.value();
  // Messages sent while the window was being made went to the default procedure: the core
  // hears of the window only from here on.
  SetWindowLongPtrW(native->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native.get()));
  allow_dark_mode(native->window_);
  register_for_touch(native->window_);
  native->register_drop_target();
  return native;
}

Win32NativeWindow::Win32NativeWindow(const port::WindowRequest& request,
                                     port::WindowObserver& observer, EventLoop& loop)
    : label_(request.plan.label), observer_(observer), loop_(loop) {}

// Discarding the window tells the observer nothing: the procedure lets go of this object first.
Win32NativeWindow::~Win32NativeWindow() {
  if (window_ == nullptr) return;
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  // on_destroyed() sets window_ to null, so the handle is kept here for DestroyWindow.
  HWND window = window_;
  on_destroyed();
  DestroyWindow(window);
}

void Win32NativeWindow::register_drop_target() {
  drop_target_ = new FileDropTarget(window_, loop_);
  // Without OLE on the thread the window takes no drops; everything else works.
  RegisterDragDrop(window_, drop_target_);
}

// DestroyWindow sends WM_DESTROY before it returns, and the observer may delete this object on
// hearing of it, so no member may be touched after the call.
void Win32NativeWindow::destroy() {
  if (window_ != nullptr) DestroyWindow(window_);
}

window::WindowBounds Win32NativeWindow::bounds() const {
  RECT client{};
  GetClientRect(window_, &client);
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  RECT outer{};
  GetWindowRect(window_, &outer);
  return {to_rect(origin, client.right, client.bottom),
          to_rect({outer.left, outer.top}, outer.right - outer.left, outer.bottom - outer.top)};
}

double Win32NativeWindow::scale_factor() const { return scale_factor_of(dpi_of_window(window_)); }

void Win32NativeWindow::set_theme(app::Theme theme, bool redraw_frame) {
  apply_title_bar_theme(window_, theme, redraw_frame);
}

// A blur behind an empty region blurs nothing and leaves the client area see-through.
void Win32NativeWindow::make_transparent() {
  HRGN empty = CreateRectRgn(0, 0, -1, -1);
  DWM_BLURBEHIND blur{};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = empty;
  DwmEnableBlurBehindWindow(window_, &blur);
  DeleteObject(empty);
}

void Win32NativeWindow::set_small_icon(const app::Image& icon) {
  HICON created = create_icon(icon);

  if (created == nullptr) return;
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(created));
  // The window does not own its icon; the old one is freed only after the new one has replaced it.
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
  small_icon_ = created;
}

void Win32NativeWindow::set_fullscreen(bool fullscreen) {
  // windowed_ is both the fullscreen flag and the saved state. Repeating a call with the same
  // value does nothing; otherwise a second true would save the borderless styles and the monitor's
  // rectangle as the state to return to.
  if (fullscreen && !windowed_) {
    Windowed windowed{GetWindowLongPtrW(window_, GWL_STYLE), {}};
    GetWindowRect(window_, &windowed.rect);
    windowed_ = windowed;
    SetWindowLongPtrW(window_, GWL_STYLE,
                      windowed.styles & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME));
    place(window_, monitor_rect(window_), SWP_FRAMECHANGED);
    SetForegroundWindow(window_);
  } else if (!fullscreen && windowed_) {
    SetWindowLongPtrW(window_, GWL_STYLE, windowed_->styles);
    place(window_, windowed_->rect, SWP_FRAMECHANGED);
    // Cleared last: the restore reads it, and a WM_DPICHANGED sent during the move still counts as
    // fullscreen.
    windowed_.reset();
  }
}

void Win32NativeWindow::set_client_size(window::PhysicalSize size) {
  const SIZE outer = outer_size({static_cast<LONG>(size.width), static_cast<LONG>(size.height)},
                                static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)),
                                static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)),
                                dpi_of_window(window_));
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32NativeWindow::set_outer_position(window::PhysicalPosition position) {
  SetWindowPos(window_, nullptr, position.x, position.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32NativeWindow::set_maximized(bool maximized) {
  ShowWindow(window_, maximized ? SW_MAXIMIZE : SW_RESTORE);
}

void Win32NativeWindow::protect_content() {
  static auto* const set_affinity = util::find_system_procedure<DisplayAffinityFunction>(
      L"user32.dll", "SetWindowDisplayAffinity");
  if (set_affinity != nullptr) set_affinity(window_, kExcludeFromCapture);
}

void Win32NativeWindow::show(bool activate) {
  ShowWindow(window_, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
}

// Posted, not sent: the system's move loop would otherwise run inside the caller.
void Win32NativeWindow::start_dragging() {
  // A window holding the mouse capture would keep the pointer's messages from the move loop that
  // the title-bar press starts.
  ReleaseCapture();
  PostMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void Win32NativeWindow::on_destroyed() {
  // RevokeDragDrop needs a window that still exists. It drops OLE's reference to the target, and
  // Release() then gives up the one held here.
  RevokeDragDrop(window_);
  drop_target_->Release();
  drop_target_ = nullptr;
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
  small_icon_ = nullptr;
  window_ = nullptr;
}

}  // namespace quarvex::platform::win32
