#pragma once

#include <exception>
#include <optional>

#include "platform/gtk/gtk_task_queue.h"
#include "port/platform.h"

namespace quarvex::platform::gtk {

// The Linux desktop: GTK 3 windows, each filled by a WebKitGTK web view.
class GtkPlatform : public port::Platform {
 public:
  util::Status start() override;
  int run_event_loop(std::function<void()> on_ready) override;
  void quit(int exit_code) override;
  void post(std::function<void()> task) override;

  std::vector<window::Monitor> monitors() override;
  std::optional<window::PhysicalPoint> cursor_position() override;
  // The window manager draws the frame and tells its size only once the window is mapped.
  window::FrameInsets frame_insets() override { return {}; }
  window::SystemAppearance system_appearance() override;
  util::Result<std::unique_ptr<port::NativeWindow>> create_window(
      const port::WindowRequest& request, port::WindowObserver& observer) override;
  // WebKitGTK is linked into the program.
  window::EnginePresence web_engine_presence() override {
    return window::EnginePresence::kInstalled;
  }
  void show_message_dialog(const window::MessageDialog& dialog) override;
  std::optional<std::filesystem::path> known_folder(port::KnownFolder folder) override;
  std::string user_language() override;
  bool supports_transparent_web_views() override { return true; }
  bridge::PagePlatform page_platform() override { return bridge::PagePlatform::kLinux; }
  util::Result<std::unique_ptr<port::NativeWebView>> create_webview(
      port::NativeWindow& window, const port::WebViewRequest& request,
      port::WebViewObserver& observer) override;

  // Runs a core callback from a GTK signal: a fatal error may not cross C frames, so it is kept
  // and the loop stopped; run_event_loop() rethrows it.
  void guard(const std::function<void()>& callback);

 private:
  int exit_code_ = 0;
  std::exception_ptr failure_;
  GtkTaskQueue tasks_{[this](const std::function<void()>& task) { guard(task); }};
};

}  // namespace quarvex::platform::gtk
