#pragma once

#include <gtk/gtk.h>

#include "platform/gtk/gtk_platform.h"

namespace quarvex::platform::gtk {

// File drags over a web view, taken from the page and told to the core. GTK 3 has no enter
// signal and announces a leave right before every drop, so both are inferred here.
class GtkFileDrop {
 public:
  GtkFileDrop(GtkPlatform& platform, GtkWidget* view, port::WebViewObserver& observer);
  ~GtkFileDrop();

  GtkFileDrop(const GtkFileDrop&) = delete;
  GtkFileDrop& operator=(const GtkFileDrop&) = delete;

 private:
  enum class Stage { kOutside, kEntering, kOver, kDropping };

  static gboolean on_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                            gpointer self);
  static void on_leave(GtkWidget* view, GdkDragContext* context, guint time, gpointer self);
  static gboolean on_drop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                          gpointer self);
  static void on_data(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                      GtkSelectionData* data, guint info, guint time, gpointer self);
  static gboolean finish_leave(gpointer self);

  window::PhysicalPoint physical(gint x, gint y) const;
  void request_paths(GdkDragContext* context, guint time);
  void answer(GdkDragContext* context, window::DropEffect effect, guint time);

  GtkPlatform& platform_;
  GtkWidget* view_;
  port::WebViewObserver& observer_;
  Stage stage_ = Stage::kOutside;
  window::PhysicalPoint position_;
  guint pending_leave_ = 0;
};

}  // namespace quarvex::platform::gtk
