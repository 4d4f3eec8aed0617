#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/event_loop.h"
#include "platform/win32/file_drop_target.h"
#include "port/platform.h"

namespace quarvex::platform::win32 {

// A top-level window of the shell. Its procedure reports to the core and decides nothing:
// WM_CLOSE only asks the core, which destroys the window unless the close is held.
class Win32NativeWindow : public port::NativeWindow {
 public:
  // Creates the window, not yet shown, registered for touch and as a drop target.
  static util::Result<std::unique_ptr<Win32NativeWindow>> create(const port::WindowRequest& request,
                                                                 port::WindowObserver& observer,
                                                                 EventLoop& loop);
  ~Win32NativeWindow() override;

  const std::string& label() const override { return label_; }
  void destroy() override;
  window::WindowBounds bounds() const override;
  double scale_factor() const override;
  void set_theme(app::Theme theme, bool redraw_frame) override;
  void make_transparent() override;
  void set_small_icon(const app::Image& icon) override;
  void set_fullscreen(bool fullscreen) override;
  void set_client_size(window::PhysicalSize size) override;
  void set_outer_position(window::PhysicalPosition position) override;
  void set_maximized(bool maximized) override;
  void protect_content() override;
  void show(bool activate) override;
  void start_dragging() override;

  HWND handle() const { return window_; }
  EventLoop& loop() const { return loop_; }
  // Files dragged over the window go to `observer` from now on; none refuses them again. The
  // web view calls it when it takes the drops over.
  void route_file_drops_to(port::WebViewObserver* observer) {
    if (drop_target_ != nullptr) drop_target_->route_to(observer);
  }
  // The web view whose pop-ups follow the window while the user drags it; none stops that.
  void follow_moves_with(port::NativeWebView* webview) { move_follower_ = webview; }

 private:
  Win32NativeWindow(const port::WindowRequest& request, port::WindowObserver& observer,
                    EventLoop& loop);

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // True when the message is handled and the default procedure must not see it.
  bool handle(UINT message, WPARAM wparam, LPARAM lparam);
  void report(const std::function<void(port::WindowObserver&)>& call);
  void register_drop_target();
  void on_destroyed();

  std::string label_;
  port::WindowObserver& observer_;
  EventLoop& loop_;
  HWND window_ = nullptr;
  FileDropTarget* drop_target_ = nullptr;
  HICON small_icon_ = nullptr;
  port::NativeWebView* move_follower_ = nullptr;
  // The styles and place of the window before it went fullscreen.
  struct Windowed {
    LONG_PTR styles;
    RECT rect;
  };
  std::optional<Windowed> windowed_;
};

}  // namespace quarvex::platform::win32
