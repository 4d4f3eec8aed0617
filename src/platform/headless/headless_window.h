#pragma once

#include <memory>
#include <string>

#include "platform/headless/records.h"
#include "port/platform.h"

namespace quarvex::platform::headless {

class HeadlessPlatform;
class HeadlessWebView;

// A window of the in-memory desktop. It keeps a client size and a place on a monitor, reports
// every change to its observer as a desktop would, and logs each call of the core.
class HeadlessWindow : public port::NativeWindow {
 public:
  HeadlessWindow(HeadlessPlatform& platform, std::shared_ptr<WindowRecord> record,
                 port::WindowObserver& observer);
  ~HeadlessWindow() override;

  const std::string& label() const override { return record_->plan.label; }
  void destroy() override;
  window::WindowBounds bounds() const override;
  double scale_factor() const override { return monitor().scale_factor; }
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

  // What a user or the system does to the window.
  void move_to_monitor(size_t index);
  void minimize();
  void restore();
  void maximize();
  void receive_focus();
  void begin_size_move();
  void change_settings();
  void request_close();

  HeadlessWebView* webview() { return webview_; }
  size_t monitor_index() const { return monitor_; }
  bool visible() const { return visible_; }
  bool fullscreen() const { return fullscreen_; }
  port::SizeKind size_kind() const { return kind_; }

 private:
  friend class HeadlessPlatform;
  friend class HeadlessWebView;

  const window::Monitor& monitor() const;
  void log(std::string call) { record_->calls.push_back(std::move(call)); }
  void report_resize();
  void report_move();

  HeadlessPlatform& platform_;
  std::shared_ptr<WindowRecord> record_;
  port::WindowObserver& observer_;
  size_t monitor_ = 0;
  // The restored window's outer corner and client size.
  window::PhysicalPosition position_;
  window::PhysicalSize client_size_;
  port::SizeKind kind_ = port::SizeKind::kRestored;
  bool fullscreen_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
  HeadlessWebView* webview_ = nullptr;
};

}  // namespace quarvex::platform::headless
