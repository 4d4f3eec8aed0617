#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/gtk/gtk_platform.h"

namespace quarvex::platform::gtk {

// GDK measures in logical pixels; the core in physical ones.
window::PhysicalRect to_physical(const GdkRectangle& logical, double scale);

// A GTK top-level window whose whole content is one web view.
class GtkNativeWindow : public port::NativeWindow {
 public:
  GtkNativeWindow(GtkPlatform& platform, const port::WindowRequest& request,
                  port::WindowObserver& observer);
  ~GtkNativeWindow() override;

  const std::string& label() const override { return label_; }
  void destroy() override;
  window::WindowBounds bounds() const override;
  double scale_factor() const override;
  // GTK themes every window of the process alike; there is no title bar of one window to colour.
  void set_theme(app::Theme, bool) override {}
  void make_transparent() override;
  void set_small_icon(const app::Image& icon) override;
  void set_fullscreen(bool fullscreen) override;
  void set_client_size(window::PhysicalSize size) override;
  void set_outer_position(window::PhysicalPosition position) override;
  void set_maximized(bool maximized) override;
  // X11 and Wayland offer no way to keep a window out of screen captures.
  void protect_content() override {}
  void show(bool activate) override;
  void start_dragging() override;

  // The latest pointer press on the window's content, from which a drag of the window starts.
  void remember_press(const GdkEventButton& press);

  GtkPlatform& platform() { return platform_; }
  GtkWidget* widget() { return window_; }
  port::WindowObserver& observer() { return observer_; }
  port::SizeKind size_kind() const { return kind_; }

 private:
  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static gboolean on_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static gboolean on_focus_in(GtkWidget* widget, GdkEvent* event, gpointer self);
  void connect_signals();

  GtkPlatform& platform_;
  std::string label_;
  port::WindowObserver& observer_;
  GtkWidget* window_ = nullptr;
  port::SizeKind kind_ = port::SizeKind::kRestored;
  window::WindowBounds last_bounds_;
  struct PointerPress {
    guint button;
    int root_x;
    int root_y;
    guint32 time;
  };
  std::optional<PointerPress> last_press_;
};

}  // namespace quarvex::platform::gtk
