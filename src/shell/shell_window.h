#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/default_window_icon.h"
#include "app/window_config.h"
#include "port/platform.h"
#include "util/result.h"
#include "window/file_drop.h"
#include "window/focus_record.h"
#include "window/navigation_rule_fwd.h"
#include "window/theme.h"
#include "window/window_event.h"
#include "window/window_state.h"

namespace quarvex::shell {

// What a window needs from the application around it.
struct ShellWindowContext {
  port::Platform& platform;
  std::string identifier;
  app::Image icon;
  // The answer of the one presence check made before the first window.
  window::EnginePresence engine_presence = window::EnginePresence::kInstalled;
  const window::NavigationRule& navigation;
  // What every web view installs before its first navigation; none leaves the page without one.
  const bridge::PageBridge* page_bridge = nullptr;
  // Content of the shell's local origin; none leaves it empty.
  const app::AssetSet* assets = nullptr;
  // Hears every event of the window, on the event-loop thread; it may delete the window when it
  // hears that the window was destroyed.
  window::WindowEventHandler on_event;
};

// A top-level window filled by one web view, both labelled with the entry's label: the rules that
// create them, keep the web view in step with the window and answer what the page does. Lives on
// the event-loop thread.
class ShellWindow : private port::WindowObserver, private port::WebViewObserver {
 public:
  // Creates the window and then its web view. On failure nothing of them is left. A window that
  // was closed while its web view was being created comes back destroyed(): its close has run
  // its course, and nothing more was made for it.
  static util::Result<std::unique_ptr<ShellWindow>> open(const app::WindowConfig& config,
                                                         const ShellWindowContext& context);
  ~ShellWindow() override;

  const std::string& label() const { return config_.label; }
  const window::WindowState& state() const { return state_; }
  bool destroyed() const { return destroyed_; }

  void toggle_maximize();
  void start_dragging();

 private:
  ShellWindow(const app::WindowConfig& config, const ShellWindowContext& context);

  util::Status create_native_window();
  util::Status create_webview();
  port::BridgeAttacher bridge_attacher() const;
  util::Status apply_settings();

  void set_fullscreen(bool fullscreen);
  void resize_webview(window::PhysicalSize size);
  void raise(window::WindowEventKind kind);
  // Runs `action` on a later turn of the event loop, unless the window is gone by then.
  void post(std::function<void(ShellWindow&)> action);

  void on_resized(const window::WindowBounds& bounds, port::SizeKind kind) override;
  void on_moved(const window::WindowBounds& bounds) override;
  void on_focus_received() override;
  void on_size_move_started() override;
  void on_scale_factor_changed(double scale_factor) override;
  void on_system_settings_changed() override;
  void on_close_requested() override;
  void on_window_destroyed() override;

  void on_page_close_requested() override;
  void on_page_load(window::PageLoad::Stage stage, std::string_view url) override;
  bool on_navigation_starting(std::string_view url) override;
  bool on_new_window_requested(std::string_view url) override;
  void on_fullscreen_element_changed(bool contains_fullscreen_element) override;
  void on_webview_focus_changed(bool focused) override;
  window::DropEffect on_drag_entered(const window::DragData& data,
                                     window::PhysicalPoint position) override;
  window::DropEffect on_drag_over(window::PhysicalPoint position) override;
  void on_drag_left() override;
  window::DropEffect on_dropped(const window::DragData& data,
                                window::PhysicalPoint position) override;

  // Where the window stood before it went fullscreen.
  struct SavedPlacement {
    bool maximized = false;
    window::PhysicalPosition position;
    window::PhysicalSize client_size;
  };

  const app::WindowConfig config_;
  ShellWindowContext context_;
  window::WindowTheme theme_;
  window::WindowState state_;
  window::FocusRecord focus_;
  window::FileDrop file_drop_;
  std::optional<SavedPlacement> before_fullscreen_;
  std::unique_ptr<port::NativeWindow> native_;
  std::unique_ptr<port::NativeWebView> webview_;
  bool destroyed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quarvex::shell
