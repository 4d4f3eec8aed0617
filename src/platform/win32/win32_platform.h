/*
 * Puts the core's platform port on top of Win32, with one event loop and one web engine shared by
 * all windows. start() has to succeed first: it creates the loop that posting, running, quitting
 * and window creation use, and initialises COM, without which create_webview() returns an error. A
 * web view then goes into a window that create_window() made.
 */
#pragma once

#include <memory>
#include <optional>

#include "platform/win32/event_loop.h"
#include "platform/win32/webview_engine.h"
#include "port/platform.h"

namespace quarvex::platform::win32 {

// The Windows desktop: Win32 windows, each filled by a web view of `engine`.
class Win32Platform : public port::Platform {
 public:
  // Without an engine every web view fails to be created; the presence check and its dialog
  // still work.
  explicit Win32Platform(std::unique_ptr<WebViewEngine> engine);
  ~Win32Platform() override;

  util::Status start() override;
  int run_event_loop(std::function<void()> on_ready) override;
  void quit(int exit_code) override;
  void post(std::function<void()> task) override;

  std::vector<window::Monitor> monitors() override;
  std::optional<window::PhysicalPoint> cursor_position() override;
  window::FrameInsets frame_insets() override;
  window::SystemAppearance system_appearance() override;
  util::Result<std::unique_ptr<port::NativeWindow>> create_window(
      const port::WindowRequest& request, port::WindowObserver& observer) override;
  window::EnginePresence web_engine_presence() override;
  void show_message_dialog(const window::MessageDialog& dialog) override;
  std::optional<std::filesystem::path> known_folder(port::KnownFolder folder) override;
  std::string user_language() override;
  bool supports_transparent_web_views() override;
  bridge::PagePlatform page_platform() override { return bridge::PagePlatform::kWindows; }
  util::Result<std::unique_ptr<port::NativeWebView>> create_webview(
      port::NativeWindow& window, const port::WebViewRequest& request,
      port::WebViewObserver& observer) override;

 private:
  std::unique_ptr<WebViewEngine> engine_;
  // Empty until start(), because the loop makes a window of its own and DPI awareness must be
  // declared before that.
  std::optional<EventLoop> loop_;
  // Each flag records a successful initialisation, which the destructor must balance with exactly
  // one uninitialise call.
  bool com_initialized_ = false;
  bool ole_initialized_ = false;
};

}  // namespace quarvex::platform::win32
