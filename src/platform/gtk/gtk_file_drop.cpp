/*
 * Turns GTK's drag signals over a web view into entered, over, left and dropped calls on the
 * observer. The paths come asynchronously: the first motion and the drop each request them, and
 * on_data takes the stage to tell which of the two it is answering. A leave is only scheduled, so
 * that a motion or drop right after it can cancel it. The last position is kept because the
 * observer is called later than the signal that brought it.
 */
#include "platform/gtk/gtk_file_drop.h"

#include <string>
#include <utility>
#include <vector>

namespace quarvex::platform::gtk {
namespace {

constexpr char kUriList[] = "text/uri-list";

window::DragData drag_data(GtkSelectionData* selection) {
  window::DragData data;
  gchar** uris = gtk_selection_data_get_uris(selection);
  if (uris == nullptr) return data;
  std::vector<std::string> files;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      files.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  if (!files.empty()) data.files = std::move(files);
  return data;
}

}  // namespace

// Setting the view's own targets replaces WebKit's, so the page never sees the drag.
GtkFileDrop::GtkFileDrop(GtkPlatform& platform, GtkWidget* view, port::WebViewObserver& observer)
    : platform_(platform), view_(GTK_WIDGET(g_object_ref(view))), observer_(observer) {
  GtkTargetEntry uri_list{const_cast<gchar*>(kUriList), 0, 0};
  // Zero defaults mean GTK neither answers motions nor requests data or finishes drops by itself;
  // the handlers below must do each of these.
  gtk_drag_dest_set(view_, static_cast<GtkDestDefaults>(0), &uri_list, 1, GDK_ACTION_COPY);
  g_signal_connect(view_, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_data), this);
}

GtkFileDrop::~GtkFileDrop() {
  // The idle callback holds a plain pointer to this object, so it must not outlive it.
  if (pending_leave_ != 0) g_source_remove(pending_leave_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
}

// GTK reports logical pixels: at scale factor 2, the point (100, 40) becomes (200, 80).
window::PhysicalPoint GtkFileDrop::physical(gint x, gint y) const {
  const double scale = gtk_widget_get_scale_factor(view_);
  return {x * scale, y * scale};
}

void GtkFileDrop::request_paths(GdkDragContext* context, guint time) {
  gtk_drag_get_data(view_, context, gdk_atom_intern_static_string(kUriList), time);
}

void GtkFileDrop::answer(GdkDragContext* context, window::DropEffect effect, guint time) {
  gdk_drag_status(
      context,
      effect == window::DropEffect::kCopy ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
}

gboolean GtkFileDrop::on_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                gpointer self) {
  auto* drop = static_cast<GtkFileDrop*>(self);
  drop->position_ = drop->physical(x, y);
  // A motion before the scheduled leave has run means the drag is still here, so the stage is kept
  // and the observer hears of no leave.
  if (drop->pending_leave_ != 0) {
    g_source_remove(std::exchange(drop->pending_leave_, 0));
  }
  // Only the first motion requests the paths. Later ones during kEntering just update the
  // position, and the status is given once on_data has the observer's answer.
  if (drop->stage_ == Stage::kOutside) {
    drop->stage_ = Stage::kEntering;
    drop->request_paths(context, time);
    return TRUE;
  }
  if (drop->stage_ == Stage::kOver) {
    window::DropEffect effect = window::DropEffect::kNone;
    drop->platform_.guard([&] { effect = drop->observer_.on_drag_over(drop->position_); });
    drop->answer(context, effect, time);
  }
  return TRUE;
}

// A drop follows its leave within the same turn of the loop; only a leave that no drop follows
// is one.
void GtkFileDrop::on_leave(GtkWidget* view, GdkDragContext*, guint, gpointer self) {
  auto* drop = static_cast<GtkFileDrop*>(self);
  // Stopping the emission keeps the widget class's own handler, which runs after this one, from
  // seeing the leave.
  g_signal_stop_emission_by_name(view, "drag-leave");
  if (drop->stage_ == Stage::kOutside || drop->pending_leave_ != 0) return;
  drop->pending_leave_ = g_idle_add(finish_leave, drop);
}

gboolean GtkFileDrop::finish_leave(gpointer self) {
  auto* drop = static_cast<GtkFileDrop*>(self);
  drop->pending_leave_ = 0;
  if (drop->stage_ == Stage::kDropping) return G_SOURCE_REMOVE;
  drop->stage_ = Stage::kOutside;
  drop->platform_.guard([drop] { drop->observer_.on_drag_left(); });
  return G_SOURCE_REMOVE;
}

gboolean GtkFileDrop::on_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                              gpointer self) {
  auto* drop = static_cast<GtkFileDrop*>(self);
  if (drop->pending_leave_ != 0) g_source_remove(std::exchange(drop->pending_leave_, 0));
  drop->position_ = drop->physical(x, y);
  drop->stage_ = Stage::kDropping;
  drop->request_paths(context, time);
  return TRUE;
}

void GtkFileDrop::on_data(GtkWidget* view, GdkDragContext* context, gint, gint,
                          GtkSelectionData* selection, guint, guint time, gpointer self) {
  auto* drop = static_cast<GtkFileDrop*>(self);
  g_signal_stop_emission_by_name(view, "drag-data-received");
  const window::DragData data = drag_data(selection);
  window::DropEffect effect = window::DropEffect::kNone;
  // The stage moves on before the observer is called, so it is already right if the call leads to
  // further signals. Data that arrives at kOutside or kOver belongs to no open request and is
  // ignored.
  if (drop->stage_ == Stage::kEntering) {
    drop->stage_ = Stage::kOver;
    drop->platform_.guard([&] { effect = drop->observer_.on_drag_entered(data, drop->position_); });
    drop->answer(context, effect, time);
  } else if (drop->stage_ == Stage::kDropping) {
    drop->stage_ = Stage::kOutside;
    drop->platform_.guard([&] { effect = drop->observer_.on_dropped(data, drop->position_); });
    // The drop succeeds only if the observer chose a copy; FALSE tells the source not to delete
    // its files.
    gtk_drag_finish(context, effect == window::DropEffect::kCopy, FALSE, time);
  }
}

}  // namespace quarvex::platform::gtk
