/*
 * Runs the GTK main loop and answers the core's questions about monitors, pointer, folders and
 * language. start() has to succeed first, as the windows and display queries need an initialized
 * GTK. The loop ends through quit(), which leaves an exit code, or through guard(), which leaves
 * an exception; run_event_loop() then returns the one or rethrows the other. Windows made here
 * keep a reference to this object, so it must outlive them.
 */
#include "platform/gtk/gtk_platform.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/gtk/appearance.h"
#include "platform/gtk/gtk_native_webview.h"
#include "platform/gtk/gtk_native_window.h"
#include "platform/gtk/heap_tuning.h"
#include "util/fatal.h"

namespace quarvex::platform::gtk {

// gtk_init_check() reports failure, for instance when no display can be opened, where gtk_init()
// would end the process; the caller gets an error it can handle.
util::Status GtkPlatform::start() {
  keep_heap_for_large_messages();
  // No arguments: the program reads none of its own.
  if (!gtk_init_check(nullptr, nullptr)) return util::Error{"failed to initialize GTK"};
  return util::success();
}

// Set-up runs inside gtk_main(), so that a failure there can end the loop it stops.
int GtkPlatform::run_event_loop(std::function<void()> on_ready) {
  post(std::move(on_ready));
  gtk_main();
  // A stored failure takes precedence over any exit code set by quit().
  if (failure_) std::rethrow_exception(failure_);
  return exit_code_;
}

// Only asks the loop to end; the code reaches the caller when run_event_loop() returns. With
// several calls the last code counts.
void GtkPlatform::quit(int exit_code) {
  exit_code_ = exit_code;
  gtk_main_quit();
}

void GtkPlatform::post(std::function<void()> task) { tasks_.post(std::move(task)); }

util::Result<std::unique_ptr<port::NativeWindow>> GtkPlatform::create_window(
    const port::WindowRequest& request, port::WindowObserver& observer) {
  return std::unique_ptr<port::NativeWindow>(
      std::make_unique<GtkNativeWindow>(*this, request, observer));
}

// Each monitor is converted with its own scale: a logical 1920 by 1080 at scale 2 is reported as
// 3840 by 2160, and its origin is multiplied likewise.
std::vector<window::Monitor> GtkPlatform::monitors() {
  std::vector<window::Monitor> monitors;
  GdkDisplay* display = gdk_display_get_default();
  for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, index);
    const double scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle bounds{};
    GdkRectangle work_area{};
    gdk_monitor_get_geometry(monitor, &bounds);
    gdk_monitor_get_workarea(monitor, &work_area);
    // GDK owns this string and may return null; the name is copied, or left empty as nullopt.
    const char* model = gdk_monitor_get_model(monitor);
    monitors.push_back(window::Monitor{
        .name = model == nullptr ? std::nullopt : std::optional<std::string>(model),
        .bounds = to_physical(bounds, scale),
        .work_area = to_physical(work_area, scale),
        .scale_factor = scale,
        .primary = gdk_monitor_is_primary(monitor) != FALSE,
    });
  }
  return monitors;
}

std::optional<window::PhysicalPoint> GtkPlatform::cursor_position() {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  // A seat may have no pointer, as on a touch-only device.
  if (pointer == nullptr) return std::nullopt;
  GdkScreen* screen = nullptr;
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, &screen, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  // GDK gives logical coordinates, so the scale of the monitor under the pointer applies: (400,
  // 300) at scale 2 becomes (800, 600).
  const double scale = monitor == nullptr ? 1.0 : gdk_monitor_get_scale_factor(monitor);
  return window::PhysicalPoint{x * scale, y * scale};
}

window::SystemAppearance GtkPlatform::system_appearance() {
  return appearance_of(gtk_settings_get_default());
}

// Blocks the caller until the dialog is answered, but gtk_dialog_run() spins a loop of its own, so
// signals are still delivered meanwhile. The text goes through "%s" so that a percent sign in it
// is not read as a format.
void GtkPlatform::show_message_dialog(const window::MessageDialog& dialog) {
  GtkWidget* message = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                              GTK_BUTTONS_OK, "%s", dialog.content.c_str());
  gtk_window_set_title(GTK_WINDOW(message), dialog.title.c_str());
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
}

// GLib keeps no separate local data folder: the data folder is this machine's.
std::optional<std::filesystem::path> GtkPlatform::known_folder(port::KnownFolder folder) {
  // The GLib strings are borrowed and copied into the returned path. A special directory the user
  // has not configured comes back null and ends as nullopt below.
  const char* path = nullptr;
  switch (folder) {
    case port::KnownFolder::kHome:
      path = g_get_home_dir();
      break;
    case port::KnownFolder::kData:
    case port::KnownFolder::kLocalData:
      path = g_get_user_data_dir();
      break;
    case port::KnownFolder::kConfig:
      path = g_get_user_config_dir();
      break;
    case port::KnownFolder::kCache:
      path = g_get_user_cache_dir();
      break;
    case port::KnownFolder::kTemp:
      path = g_get_tmp_dir();
      break;
    case port::KnownFolder::kDocument:
      path = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
      break;
    case port::KnownFolder::kDownload:
      path = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
      break;
    case port::KnownFolder::kDesktop:
      path = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
      break;
    case port::KnownFolder::kResource: {
      std::error_code error;
      // The link names the running executable, so /opt/demo/bin/tool yields /opt/demo/bin. The
      // error_code overload turns a failed read into nullopt instead of an exception.
      const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
      if (error) return std::nullopt;
      return program.parent_path();
    }
  }
  if (path == nullptr || *path == '\0') return std::nullopt;
  return std::filesystem::path(path);
}

// "en_US.UTF-8" becomes "en-US"; the C locale says nothing of the user's language.
std::string GtkPlatform::user_language() {
  // GLib lists the languages by preference and always includes "C", so the first entry exists.
  std::string language = g_get_language_names()[0];
  // Cuts off encoding and modifier: "de_DE@euro" becomes "de_DE". If neither is there,
  // find_first_of() returns npos and the whole name stays.
  language = language.substr(0, language.find_first_of(".@"));
  if (language == "C" || language == "POSIX") return "en-US";
  std::replace(language.begin(), language.end(), '_', '-');
  return language;
}

util::Result<std::unique_ptr<port::NativeWebView>> GtkPlatform::create_webview(
    port::NativeWindow& window, const port::WebViewRequest& request,
    port::WebViewObserver& observer) {
  // Every window of this desktop is one of its own.
  auto& host = static_cast<GtkNativeWindow&>(window);
  // GtkNativeWindow::on_destroy() clears the widget while the object may live on, so a window can
  // be passed in after its widget has gone.
  if (host.widget() == nullptr) return util::Error{"the window is gone"};
  return std::unique_ptr<port::NativeWebView>(
      std::make_unique<GtkNativeWebView>(host, request, observer));
}

void GtkPlatform::guard(const std::function<void()>& callback) {
  // GTK may deliver more signals before the loop has ended. Their callbacks are dropped, so the
  // core does not run on after a fatal error and the first exception is the one kept.
  if (failure_) return;
  try {
    callback();
  } catch (...) {
    failure_ = std::current_exception();
    gtk_main_quit();
  }
}

}  // namespace quarvex::platform::gtk
