/*
 * Plays the part of a native window in memory: a call of the core is written to the shared record,
 * changes the stored state, and may then be reported to the observer. Geometry is derived on
 * demand, since bounds() works it out from the monitor, the stored corner and client size, the
 * size kind and the fullscreen flag. State therefore has to change before a report is sent. User
 * and system actions take the same path to the observer but leave no log entry.
 */
#include "platform/headless/headless_window.h"

#include "platform/headless/headless_platform.h"
#include "window/theme.h"

namespace quarvex::platform::headless {
namespace {

// Where the desktop puts a window that asks for no position of its own.
constexpr int32_t kDefaultOffset = 40;

std::string size_text(window::PhysicalSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Widens a client rectangle by the frame: with insets of 8 left, right and bottom and 30 on top,
// 800x600 at (48,70) becomes 816x638 at (40,40). The corner is computed in 64 bits so that the
// subtraction cannot wrap before the cast; it may be negative.
window::PhysicalRect grown(const window::PhysicalRect& inner, const window::FrameInsets& frame) {
  return {
      {static_cast<int32_t>(inner.position.x - int64_t{frame.left}),
       static_cast<int32_t>(inner.position.y - int64_t{frame.top})},
      {inner.size.width + frame.left + frame.right, inner.size.height + frame.top + frame.bottom}};
}

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessPlatform& platform, std::shared_ptr<WindowRecord> record,
                               port::WindowObserver& observer)
    : platform_(platform), record_(std::move(record)), observer_(observer) {
  const window::Placement& placement = record_->plan.placement;
  const auto& monitors = platform_.options_.monitors;
  for (size_t index = 0; index < monitors.size(); ++index) {
    // Monitors are matched by their bounds. Without a requested monitor, or without a match, the
    // index stays 0; among equal bounds the last one wins.
    if (placement.monitor && monitors[index].bounds == placement.monitor->bounds) monitor_ = index;
  }
  // Must follow the loop, because monitor() reads the index chosen there.
  const window::PhysicalPosition origin = monitor().work_area.position;
  position_ = placement.position.value_or(
      window::PhysicalPosition{origin.x + kDefaultOffset, origin.y + kDefaultOffset});
  client_size_ = placement.physical_client_size;
  log("create " + size_text(client_size_));
}

HeadlessWindow::~HeadlessWindow() {
  // A window that went through destroy() has already been logged and forgotten, so only one
  // dropped without it is handled here.
  if (destroyed_) return;
  log("discarded");
  platform_.forget(label());
}

const window::Monitor& HeadlessWindow::monitor() const { return platform_.monitor(monitor_); }

void HeadlessWindow::destroy() {
  log("destroy");
  // Set before forget(), so that a destructor run from there does not log and forget a second
  // time.
  destroyed_ = true;
  // The local reference lets the last line reach the observer without reading a member, even if
  // this object is gone after forget().
  port::WindowObserver& observer = observer_;
  platform_.forget(label());
  observer.on_window_destroyed();
}

window::WindowBounds HeadlessWindow::bounds() const {
  const window::FrameInsets frame = platform_.options_.frame;
  // Fullscreen outranks the size kind and has no frame, so the inner and outer rectangles are
  // equal.
  if (fullscreen_) return {monitor().bounds, monitor().bounds};
  if (kind_ == port::SizeKind::kMaximized) {
    // A maximized client area fills the work area, and the frame sticks out beyond it.
    return {monitor().work_area, grown(monitor().work_area, frame)};
  }
  // A minimized window keeps its corner but has an empty client area; the frame is still added
  // around it.
  const window::PhysicalSize size =
      kind_ == port::SizeKind::kMinimized ? window::PhysicalSize{} : client_size_;
  const window::PhysicalRect inner{{static_cast<int32_t>(position_.x + int64_t{frame.left}),
                                    static_cast<int32_t>(position_.y + int64_t{frame.top})},
                                   size};
  return {inner, grown(inner, frame)};
}

void HeadlessWindow::set_theme(app::Theme theme, bool redraw_frame) {
  log(std::string("set_theme ") + std::string(window::theme_name(theme)) +
      (redraw_frame ? " redrawn" : ""));
}

void HeadlessWindow::make_transparent() { log("make_transparent"); }

void HeadlessWindow::set_small_icon(const app::Image& icon) {
  // Only the byte count is kept, not the pixels.
  record_->small_icon_bytes = icon.rgba.size();
  log("set_small_icon");
}

// Like a real desktop, fullscreen takes over the window's restored place and size; the core has
// to put them back.
void HeadlessWindow::set_fullscreen(bool fullscreen) {
  log(fullscreen ? "set_fullscreen on" : "set_fullscreen off");
  if (fullscreen) {
    position_ = monitor().bounds.position;
    client_size_ = monitor().bounds.size;
  }
  fullscreen_ = fullscreen;
  // A maximized or minimized state is lost in both directions. Switching off also leaves the
  // monitor's corner and size in place until the core sets others.
  kind_ = port::SizeKind::kRestored;
  report_resize();
}

void HeadlessWindow::set_client_size(window::PhysicalSize size) {
  log("set_client_size " + size_text(size));
  client_size_ = size;
  // The size is stored in any state, but while maximized, minimized or fullscreen it does not show
  // in bounds(), so no resize is reported.
  if (kind_ == port::SizeKind::kRestored && !fullscreen_) report_resize();
}

void HeadlessWindow::set_outer_position(window::PhysicalPosition position) {
  log("set_outer_position " + std::to_string(position.x) + "," + std::to_string(position.y));
  position_ = position;
  if (kind_ == port::SizeKind::kRestored && !fullscreen_) report_move();
}

void HeadlessWindow::set_maximized(bool maximized) {
  log(maximized ? "set_maximized on" : "set_maximized off");
  // The stored corner and client size stay untouched, so switching off brings the former rectangle
  // back.
  kind_ = maximized ? port::SizeKind::kMaximized : port::SizeKind::kRestored;
  report_resize();
}

void HeadlessWindow::protect_content() { log("protect_content"); }

void HeadlessWindow::show(bool activate) {
  // Activation only reaches the log; the observer hears of focus through receive_focus().
  log(activate ? "show activated" : "show inactive");
  visible_ = true;
}

void HeadlessWindow::start_dragging() { log("start_dragging"); }

// A desktop tells of the new scale before the window is resized or moved for it.
void HeadlessWindow::move_to_monitor(size_t index) {
  // Read before the index changes, since scale_factor() follows the current monitor.
  const double old_scale = scale_factor();
  monitor_ = index;
  const window::PhysicalPosition origin = monitor().work_area.position;
  // Stored before the observer is called, so bounds() is already right inside the scale callback.
  // A work area starting at (1920,0) puts the window at (1960,40); the client size is not rescaled
  // here.
  position_ = {origin.x + kDefaultOffset, origin.y + kDefaultOffset};
  if (scale_factor() != old_scale) observer_.on_scale_factor_changed(scale_factor());
  report_move();
}

void HeadlessWindow::minimize() {
  kind_ = port::SizeKind::kMinimized;
  report_resize();
}

void HeadlessWindow::restore() {
  kind_ = port::SizeKind::kRestored;
  report_resize();
}

void HeadlessWindow::maximize() {
  kind_ = port::SizeKind::kMaximized;
  report_resize();
}

void HeadlessWindow::receive_focus() { observer_.on_focus_received(); }

void HeadlessWindow::begin_size_move() { observer_.on_size_move_started(); }

void HeadlessWindow::change_settings() { observer_.on_system_settings_changed(); }

void HeadlessWindow::request_close() { observer_.on_close_requested(); }

void HeadlessWindow::report_resize() { observer_.on_resized(bounds(), kind_); }

void HeadlessWindow::report_move() { observer_.on_moved(bounds()); }

}  // namespace quarvex::platform::headless
