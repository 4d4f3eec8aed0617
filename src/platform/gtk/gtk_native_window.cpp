/*
 * Wraps one GTK top-level window: calls from the core become GTK requests, and GTK signals become
 * observer calls. Sizes and positions cross that border through the scale factor, physical on the
 * core's side and logical on GTK's. Observer calls run inside the platform's guard(), since an
 * exception must not pass through GTK's C frames. window_ is the shared sign of life: on_destroy()
 * clears it, and the destructor, destroy(), scale_factor() and start_dragging() check it.
 */
#include "platform/gtk/gtk_native_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quarvex::platform::gtk {
namespace {

// Rounds to the nearest logical pixel, halves away from zero: 1501 at scale 2 gives 751, which
// converts back to 1502, so odd physical sizes do not survive a round trip.
int to_logical(uint32_t physical, double scale) {
  return static_cast<int>(std::lround(physical / scale));
}

// The settings object is shared by the whole process, so one theme change calls this once for each
// connected window, and each tells its own observer.
void on_settings_changed(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->platform().guard([window] { window->observer().on_system_settings_changed(); });
}

void on_scale_changed(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  const double scale = window->scale_factor();
  window->platform().guard([window, scale] { window->observer().on_scale_factor_changed(scale); });
}

}  // namespace

// Positions keep their sign, as a window may lie left of or above the origin: at scale 2, x = -10
// with width 801 becomes x = -20 with width 1602.
window::PhysicalRect to_physical(const GdkRectangle& logical, double scale) {
  const auto coordinate = [scale](int value) {
    return static_cast<int32_t>(std::lround(value * scale));
  };
  // A negative length is raised to 0 first; cast to unsigned as it is, -1 would turn into
  // 4294967295.
  const auto length = [scale](int value) {
    return static_cast<uint32_t>(std::lround(std::max(0, value) * scale));
  };
  return {{coordinate(logical.x), coordinate(logical.y)},
          {length(logical.width), length(logical.height)}};
}

// Builds the window hidden; nothing appears until show().
GtkNativeWindow::GtkNativeWindow(GtkPlatform& platform, const port::WindowRequest& request,
                                 port::WindowObserver& observer)
    : platform_(platform), label_(request.plan.label), observer_(observer) {
  const window::WindowPlan& plan = request.plan;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, plan.title.c_str());
  const window::LogicalSize size = plan.placement.client_size;
  // The plan's size is already logical, so unlike in set_client_size() no scale is applied; the
  // cast drops any fraction.
  gtk_window_set_default_size(window, static_cast<int>(size.width), static_cast<int>(size.height));
  gtk_window_set_resizable(window, plan.styles.contains(window::WindowStyle::kSizeBox));
  gtk_window_set_deletable(window, plan.closable);
  gtk_window_set_keep_above(window, plan.extended_styles.contains(window::ExtendedStyle::kTopmost));
  // Without a position the window manager chooses the place.
  if (plan.placement.position) {
    set_outer_position(*plan.placement.position);
  }
  // Connected last, so that no handler runs while the plan is still being applied.
  connect_signals();
}

void GtkNativeWindow::connect_signals() {
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(on_scale_changed), this);
  // These settings outlive the window, so GTK will not drop the two handlers along with it; the
  // destructor and on_destroy() disconnect them by their data pointer, `this`.
  GtkSettings* settings = gtk_settings_get_default();
  g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                   G_CALLBACK(on_settings_changed), this);
  g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_settings_changed), this);
}

// A null window_ means on_destroy() has already run and the widget is gone. Otherwise the window's
// handlers are cut before the widget is destroyed, so on_destroy() does not run and the observer
// hears nothing from an object being deleted.
GtkNativeWindow::~GtkNativeWindow() {
  g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), this);
  if (window_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
}

// Leaves the handlers connected, unlike the destructor: the "destroy" signal runs on_destroy(),
// which clears window_ and tells the observer. The observer may delete this object before the call
// returns. A second call on a surviving object does nothing.
void GtkNativeWindow::destroy() {
  if (window_ != nullptr) gtk_widget_destroy(window_);
}

double GtkNativeWindow::scale_factor() const {
  return window_ == nullptr ? 1.0 : gtk_widget_get_scale_factor(window_);
}

// Needs a living widget.
window::WindowBounds GtkNativeWindow::bounds() const {
  GdkRectangle inner{};
  gtk_window_get_position(GTK_WINDOW(window_), &inner.x, &inner.y);
  gtk_window_get_size(GTK_WINDOW(window_), &inner.width, &inner.height);
  // Before the window is realized it has no GdkWindow and so no known frame; the outer rectangle
  // then equals the inner one.
  GdkRectangle outer = inner;
  if (GdkWindow* gdk_window = gtk_widget_get_window(window_)) {
    gdk_window_get_frame_extents(gdk_window, &outer);
  }
  const double scale = scale_factor();
  return {to_physical(inner, scale), to_physical(outer, scale)};
}

// Has to come before the window is realized, because GTK does not recreate an existing GdkWindow
// for a new visual. On a screen without an alpha visual the window stays opaque. App-paintable
// keeps GTK from drawing the theme's background over the transparency.
void GtkNativeWindow::make_transparent() {
  GdkScreen* screen = gtk_widget_get_screen(window_);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
    gtk_widget_set_visual(window_, visual);
    gtk_widget_set_app_paintable(window_, TRUE);
  }
}

// Rows are taken as packed RGBA, so the stride is width * 4: 128 bytes for an icon 32 pixels wide.
// With no destroy function given, the pixbuf never frees the pixels.
void GtkNativeWindow::set_small_icon(const app::Image& icon) {
  // The pixbuf refers to the icon's constant pixels; GTK keeps its own scaled copies.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
      icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
  gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
  g_object_unref(pixbuf);
}

void GtkNativeWindow::set_fullscreen(bool fullscreen) {
  if (fullscreen) {
    gtk_window_fullscreen(GTK_WINDOW(window_));
    gtk_window_present(GTK_WINDOW(window_));
  } else {
    gtk_window_unfullscreen(GTK_WINDOW(window_));
  }
}

// Asks for the size without the frame: 1600 by 1200 physical pixels at scale 2 become 800 by 600.
void GtkNativeWindow::set_client_size(window::PhysicalSize size) {
  const double scale = scale_factor();
  gtk_window_resize(GTK_WINDOW(window_), to_logical(size.width, scale),
                    to_logical(size.height, scale));
}

// Divides here rather than through to_logical(), which takes unsigned values: a position may be
// negative, such as -300, which at scale 2 becomes -150.
void GtkNativeWindow::set_outer_position(window::PhysicalPosition position) {
  const double scale = scale_factor();
  gtk_window_move(GTK_WINDOW(window_), static_cast<int>(std::lround(position.x / scale)),
                  static_cast<int>(std::lround(position.y / scale)));
}

void GtkNativeWindow::set_maximized(bool maximized) {
  if (maximized) {
    gtk_window_maximize(GTK_WINDOW(window_));
  } else {
    gtk_window_unmaximize(GTK_WINDOW(window_));
  }
}

void GtkNativeWindow::show(bool activate) {
  // Set before showing, since GTK reads this hint when the window is mapped.
  gtk_window_set_focus_on_map(GTK_WINDOW(window_), activate);
  gtk_widget_show_all(window_);
}

// Keeps root coordinates, relative to the screen rather than the widget, because the move request
// in start_dragging() expects them. Each press replaces the last.
void GtkNativeWindow::remember_press(const GdkEventButton& press) {
  last_press_ = PointerPress{press.button, static_cast<int>(std::lround(press.x_root)),
                             static_cast<int>(std::lround(press.y_root)), press.time};
}

// The desktop moves the window while the button of that press stays down; the press's own time
// and place let it tell a late request from a new drag.
void GtkNativeWindow::start_dragging() {
  // Without a remembered press there is nothing to start a drag from, so the request is dropped
  // silently.
  if (window_ == nullptr || !last_press_) return;
  gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<int>(last_press_->button),
                             last_press_->root_x, last_press_->root_y, last_press_->time);
}

void GtkNativeWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  // The widget is already going; the observer may delete this object, so nothing of it is
  // touched after the call.
  window->window_ = nullptr;
  // This object may live on after its widget; without this, theme changes would still reach the
  // observer of a destroyed window.
  g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), window);
  // Taken out of the object beforehand, so that the callback does not read `window` again.
  port::WindowObserver& observer = window->observer_;
  window->platform_.guard([&] { observer.on_window_destroyed(); });
}

// Returning TRUE stops GTK's default answer to a close request, which is to destroy the widget at
// once.
gboolean GtkNativeWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  port::WindowObserver& observer = window->observer_;
  window->platform_.guard([&] { observer.on_close_requested(); });
  // The core destroys the window unless the close is held.
  return TRUE;
}

// Configure events also arrive when nothing relevant changed, so the new bounds are compared with
// the last ones: a move from (0, 0) to (20, 0) at the same size calls only on_moved().
// last_bounds_ is replaced before the callbacks, so an event handled during one of them compares
// against current values. FALSE lets GTK do its own handling.
gboolean GtkNativeWindow::on_configure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  const window::WindowBounds bounds = window->bounds();
  const window::WindowBounds before = std::exchange(window->last_bounds_, bounds);
  window->platform_.guard([&] {
    if (bounds.outer.position != before.outer.position) window->observer_.on_moved(bounds);
    if (bounds.inner.size != before.inner.size) window->observer_.on_resized(bounds, window->kind_);
  });
  return FALSE;
}

gboolean GtkNativeWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  const GdkWindowState state = event->new_window_state;
  // Minimized is tested first because a window can carry both bits: one minimized while maximized
  // counts as kMinimized.
  window->kind_ = (state & GDK_WINDOW_STATE_ICONIFIED)   ? port::SizeKind::kMinimized
                  : (state & GDK_WINDOW_STATE_MAXIMIZED) ? port::SizeKind::kMaximized
                                                         : port::SizeKind::kRestored;
  // Reported even at an unchanged size, since the kind may be the news. last_bounds_ is left
  // alone, so a later configure event still sees any size change.
  const window::WindowBounds bounds = window->bounds();
  window->platform_.guard([&] { window->observer_.on_resized(bounds, window->kind_); });
  return FALSE;
}

gboolean GtkNativeWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  window->platform_.guard([window] { window->observer_.on_focus_received(); });
  // Returning TRUE would keep the event from GTK's own focus handling.
  return FALSE;
}

}  // namespace quarvex::platform::gtk
