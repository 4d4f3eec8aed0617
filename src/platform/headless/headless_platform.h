#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless_window.h"
#include "platform/headless/records.h"
#include "port/platform.h"

namespace quarvex::platform::headless {

// 1920 x 1080 at scale 1, with a 40-pixel task bar at the bottom.
window::Monitor headless_monitor();

struct HeadlessOptions {
  std::optional<std::string> start_error{};
  std::optional<std::string> window_error{};
  std::optional<std::string> webview_error{};
  // At least one: every window stands on a monitor.
  std::vector<window::Monitor> monitors = {headless_monitor()};
  window::FrameInsets frame{.left = 8, .top = 31, .right = 8, .bottom = 8};
  window::SystemAppearance appearance{};
  window::EnginePresence engine_presence = window::EnginePresence::kInstalled;
  std::map<port::KnownFolder, std::filesystem::path> folders = {
      {port::KnownFolder::kHome, "/home/user"},
      {port::KnownFolder::kData, "/home/user/.local/share"},
      {port::KnownFolder::kLocalData, "/home/user/.local/share"},
      {port::KnownFolder::kConfig, "/home/user/.config"},
      {port::KnownFolder::kCache, "/home/user/.cache"},
      {port::KnownFolder::kTemp, "/tmp"},
      {port::KnownFolder::kResource, "/opt/quarvex"},
  };
  std::string language = "en-US";
  bool transparent_web_views = true;
  bridge::PagePlatform page_platform = bridge::PagePlatform::kLinux;
  // Settings the engine lacks.
  std::set<window::EngineSetting> missing_settings{};
  std::optional<window::PhysicalPoint> cursor{};
};

// An in-memory desktop for tests: windows and web views are records, the event loop is a task
// queue. A test drives it as a user or a page would, through the live windows, and reads what the
// core asked of it. Apart from post(), quit() and close_window(), everything here belongs to the
// event-loop thread, which in a test is usually the test's own.
class HeadlessPlatform : public port::Platform {
 public:
  using Options = HeadlessOptions;

  HeadlessPlatform() : HeadlessPlatform(Options{}) {}
  explicit HeadlessPlatform(Options options);

  util::Status start() override;
  int run_event_loop(std::function<void()> on_ready) override;
  void quit(int exit_code) override;
  void post(std::function<void()> task) override;

  std::vector<window::Monitor> monitors() override { return options_.monitors; }
  std::optional<window::PhysicalPoint> cursor_position() override { return options_.cursor; }
  window::FrameInsets frame_insets() override { return options_.frame; }
  window::SystemAppearance system_appearance() override { return options_.appearance; }
  util::Result<std::unique_ptr<port::NativeWindow>> create_window(
      const port::WindowRequest& request, port::WindowObserver& observer) override;
  window::EnginePresence web_engine_presence() override;
  void show_message_dialog(const window::MessageDialog& dialog) override;
  std::optional<std::filesystem::path> known_folder(port::KnownFolder folder) override;
  std::string user_language() override { return options_.language; }
  bool supports_transparent_web_views() override { return options_.transparent_web_views; }
  bridge::PagePlatform page_platform() override { return options_.page_platform; }
  util::Result<std::unique_ptr<port::NativeWebView>> create_webview(
      port::NativeWindow& window, const port::WebViewRequest& request,
      port::WebViewObserver& observer) override;

  // As if the user closed the window; callable from any thread.
  void close_window(const std::string& label);
  // Runs the tasks posted so far, and those they post, without waiting for more.
  void run_pending_tasks();
  // As if the user switched the system between light and dark, or high contrast on or off.
  void change_appearance(const window::SystemAppearance& appearance);

  // The live window with that label, or null.
  HeadlessWindow* window(const std::string& label);
  std::vector<std::string> live_windows() const;
  // Every window made so far, in order of creation, including those that are gone.
  std::vector<WindowRecord> created_windows() const;
  // The record of the window made last, kept up to date.
  const WindowRecord& latest_window() const;
  std::vector<window::MessageDialog> dialogs() const { return dialogs_; }
  int engine_checks() const { return engine_checks_; }

 private:
  friend class HeadlessWindow;

  std::function<void()> next_task();
  std::function<void()> pending_task();
  void forget(const std::string& label);
  const window::Monitor& monitor(size_t index) const { return options_.monitors.at(index); }

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable tasks_changed_;
  std::deque<std::function<void()>> tasks_;
  std::optional<int> exit_code_;
  std::vector<std::shared_ptr<WindowRecord>> created_;
  std::map<std::string, HeadlessWindow*> live_;
  std::vector<window::MessageDialog> dialogs_;
  int engine_checks_ = 0;
};

}  // namespace quarvex::platform::headless
