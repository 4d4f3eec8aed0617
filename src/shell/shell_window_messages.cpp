// How the window's own messages move its web view and its state.
#include <iostream>

#include "shell/shell_window.h"
#include "window/placement.h"

namespace quarvex::shell {

void ShellWindow::on_resized(const window::WindowBounds& bounds, port::SizeKind kind) {
  state_.bounds = bounds;
  state_.minimized = kind == port::SizeKind::kMinimized;
  state_.maximized = kind == port::SizeKind::kMaximized;
  // A minimized window keeps its web view's size, so restoring it needs no layout.
  if (!state_.minimized) resize_webview(bounds.inner.size);
  raise(window::Resized{bounds.inner.size});
}

void ShellWindow::on_moved(const window::WindowBounds& bounds) {
  state_.bounds = bounds;
  if (webview_) webview_->notify_parent_moved();
  raise(window::Moved{bounds.outer.position});
}

void ShellWindow::on_focus_received() {
  if (webview_) webview_->focus();
}

void ShellWindow::on_size_move_started() {
  if (webview_) webview_->focus();
}

// The window keeps its logical size on the new monitor. Maximized, minimized and fullscreen
// windows are sized by the desktop itself.
void ShellWindow::on_scale_factor_changed(double scale_factor) {
  const window::LogicalSize logical =
      window::to_logical(state_.bounds.inner.size, state_.scale_factor);
  state_.scale_factor = scale_factor;
  const bool restored = !state_.minimized && !state_.maximized && !state_.fullscreen;
  const window::PhysicalSize size =
      restored ? window::to_physical(logical, scale_factor) : state_.bounds.inner.size;
  raise(window::ScaleFactorChanged{scale_factor, size});
  if (restored) native_->set_client_size(size);
}

void ShellWindow::on_system_settings_changed() {
  const auto update = theme_.on_system_change(context_.platform.system_appearance());
  if (!update) return;
  native_->set_theme(update->theme, true);
  if (!update->changed) return;
  state_.theme = update->theme;
  if (webview_) {
    // The page then keeps its old colour scheme; nothing else depends on it.
    util::Status applied =
        webview_->apply({window::EngineSetting::kPreferredColorScheme, update->theme});
    if (!applied) {
      std::cerr << "preferred colour scheme not set: " << applied.error().message << '\n';
    }
  }
  raise(window::ThemeChanged{update->theme});
}

void ShellWindow::on_close_requested() {
  window::WindowEvent event{config_.label, window::CloseRequested{}};
  context_.on_event(event);
  if (!std::get<window::CloseRequested>(event.kind).held()) native_->destroy();
}

// Hearing of the destruction, the application may delete this window: nothing follows it.
void ShellWindow::on_window_destroyed() {
  destroyed_ = true;
  webview_.reset();
  state_.webview_size.reset();
  raise(window::Destroyed{});
}

}  // namespace quarvex::shell
