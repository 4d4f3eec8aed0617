#include "platform/gtk/gtk_window.h"

#include <webkit2/webkit2.h>

#include <variant>

namespace quarvex::platform {
namespace {

// The address the web view opens first. Content of the local origin is not served by this layer
// yet, so an application path leaves the view empty.
std::optional<std::string> initial_address(const app::WindowUrl& url) {
  if (auto* external = std::get_if<app::ExternalUrl>(&url)) return external->href;
  if (auto* custom = std::get_if<app::CustomProtocolUrl>(&url)) return custom->href;
  return std::nullopt;
}

void set_icon(GtkWindow* window, const app::Image& icon) {
  // The pixbuf refers to the icon's constant pixels; GTK keeps its own scaled copies.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
      icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(GtkPlatform& platform, const WindowRequest& request,
                                 WindowObserver& observer)
    : platform_(platform), label_(request.config.label), observer_(observer) {
  const app::WindowConfig& config = request.config;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  gtk_window_set_resizable(window, config.resizable);
  set_icon(window, request.icon);

  GtkWidget* web_view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window_), web_view);
  if (auto address = initial_address(config.url)) {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), address->c_str());
  }
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  if (config.visible) gtk_widget_show_all(window_);
}

GtkNativeWindow::~GtkNativeWindow() {
  if (window_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
}

void GtkNativeWindow::destroy() {
  if (window_ != nullptr) gtk_widget_destroy(window_);
}

void GtkNativeWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  // The widget is already going; the observer may delete this object, so nothing of it is
  // touched after the call.
  window->window_ = nullptr;
  std::string label = window->label_;
  WindowObserver& observer = window->observer_;
  window->platform_.guard([&] { observer.on_window_destroyed(label); });
}

}  // namespace quarvex::platform
