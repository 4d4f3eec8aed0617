#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/asset_set.h"
#include "app/default_window_icon.h"
#include "app/window_config.h"
#include "bridge/page_bridge.h"
#include "bridge/page_platform.h"
#include "bridge/web_view_target.h"
#include "util/result.h"
#include "window/engine_environment.h"
#include "window/file_drop.h"
#include "window/geometry.h"
#include "window/missing_runtime_dialog.h"
#include "window/theme.h"
#include "window/webview_settings.h"
#include "window/window_event.h"
#include "window/window_plan.h"

namespace quarvex::port {

enum class SizeKind { kRestored, kMinimized, kMaximized };

// Per-user folders the system names, and the folder of the program's resources.
enum class KnownFolder {
  kHome,
  kData,
  // Data kept on this machine only; on some systems the same folder as kData.
  kLocalData,
  kConfig,
  kCache,
  kTemp,
  kDocument,
  kDownload,
  kDesktop,
  kResource,
};

// What the core hears from a native window. Called on the event-loop thread.
class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  virtual void on_resized(const window::WindowBounds& bounds, SizeKind kind) = 0;
  virtual void on_moved(const window::WindowBounds& bounds) = 0;
  virtual void on_focus_received() = 0;
  // The user started to move or size the window.
  virtual void on_size_move_started() = 0;
  // The window reached a monitor of another scale factor; its size is still the old one.
  virtual void on_scale_factor_changed(double scale_factor) = 0;
  // Read the system's appearance anew.
  virtual void on_system_settings_changed() = 0;
  // The user or the system asks to close the window. The layer does not close it by itself.
  virtual void on_close_requested() = 0;
  // The native window is gone; its handle must not be used any more. The observer may delete
  // the window object, so the layer touches nothing of it after the call.
  virtual void on_window_destroyed() = 0;
};

// A top-level window. Deleting the object without destroy() discards the native window without
// telling the observer.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual const std::string& label() const = 0;
  // Destroys the native window; the observer hears of it.
  virtual void destroy() = 0;

  virtual window::WindowBounds bounds() const = 0;
  // Of the monitor the window stands on.
  virtual double scale_factor() const = 0;

  // Colours the title bar; `redraw_frame` repaints a frame that is already on screen.
  virtual void set_theme(app::Theme theme, bool redraw_frame) = 0;
  // Makes the client area fully transparent.
  virtual void make_transparent() = 0;
  // The icon of the title bar.
  virtual void set_small_icon(const app::Image& icon) = 0;
  // Borderless on the window's monitor, brought to the foreground; and back.
  virtual void set_fullscreen(bool fullscreen) = 0;
  virtual void set_client_size(window::PhysicalSize size) = 0;
  virtual void set_outer_position(window::PhysicalPosition position) = 0;
  virtual void set_maximized(bool maximized) = 0;
  // Keeps the window out of screen captures.
  virtual void protect_content() = 0;
  virtual void show(bool activate) = 0;
  // Lets the user move the window with the pointer button that is down now.
  virtual void start_dragging() = 0;
};

// What the core hears from a web view. Called on the event-loop thread, inside the engine's
// callbacks.
class WebViewObserver {
 public:
  virtual ~WebViewObserver() = default;
  // The page asked to close its window.
  virtual void on_page_close_requested() = 0;
  virtual void on_page_load(window::PageLoad::Stage stage, std::string_view url) = 0;
  // False cancels the navigation.
  virtual bool on_navigation_starting(std::string_view url) = 0;
  // True: the request counts as handled and the engine opens no window of its own.
  virtual bool on_new_window_requested(std::string_view url) = 0;
  virtual void on_fullscreen_element_changed(bool contains_fullscreen_element) = 0;
  virtual void on_webview_focus_changed(bool focused) = 0;
  // Drags over the web view once the shell has taken file drops over; positions are in client
  // coordinates of the window under the pointer.
  virtual window::DropEffect on_drag_entered(const window::DragData& data,
                                             window::PhysicalPoint position) = 0;
  virtual window::DropEffect on_drag_over(window::PhysicalPoint position) = 0;
  virtual void on_drag_left() = 0;
  virtual window::DropEffect on_dropped(const window::DragData& data,
                                        window::PhysicalPoint position) = 0;
};

enum class HandlerGroup {
  // Close requests, page loads, navigations and new-window requests.
  kPageActions,
  // Focus changes and fullscreen elements, which move the window itself.
  kWindowFollowers,
};

// A web view filling a host window inside a top-level window. Deleting it closes the web view
// and its host window.
class NativeWebView {
 public:
  virtual ~NativeWebView() = default;
  // A setting the installed engine lacks is skipped with success.
  virtual util::Status apply(const window::WebViewSetting& setting) = 0;
  // From now on the observer hears of the group's events.
  virtual util::Status install_handlers(HandlerGroup group) = 0;
  // Fails when the engine refuses the address or the call.
  virtual util::Status navigate(const std::string& address) = 0;
  virtual util::Status show() = 0;
  virtual void focus() = 0;
  // Pages stop receiving dropped content; file drags reach the observer instead.
  virtual util::Status take_over_file_drops() = 0;
  // The web view and its host window take this size at the window's client origin.
  virtual void set_bounds(window::PhysicalSize size) = 0;
  // Lets the engine's pop-ups and input-method windows follow the window.
  virtual void notify_parent_moved() = 0;
};

struct WindowRequest {
  const app::WindowConfig& config;
  window::WindowPlan plan;
};

// Gives a new web view its part of the page bridge; the layer passes the target through which the
// bridge reaches that web view.
using BridgeAttacher =
    std::function<bridge::WebViewBridge(std::shared_ptr<bridge::WebViewTarget> webview)>;

struct WebViewRequest {
  std::string label;
  window::EngineEnvironment environment;
  // Installed before the first navigation; empty when the web view gets no bridge.
  BridgeAttacher attach_bridge{};
  // Served at the shell's local origin; none serves nothing there.
  const app::AssetSet* local_content = nullptr;
};

// The services the core needs from a desktop (or from the in-memory test layer).
//
// Callbacks from the core may throw util::FatalError. A layer whose event loop calls them from
// C code must catch it at that boundary, stop the loop and rethrow it from run_event_loop().
class Platform {
 public:
  virtual ~Platform() = default;

  // Prepares the event loop; fails when the desktop cannot be reached.
  virtual util::Status start() = 0;

  // Runs `on_ready` on the loop's first turn, then dispatches until quit(); returns its code.
  virtual int run_event_loop(std::function<void()> on_ready) = 0;
  virtual void quit(int exit_code) = 0;

  // Runs `task` on the event-loop thread; callable from any thread.
  virtual void post(std::function<void()> task) = 0;

  virtual std::vector<window::Monitor> monitors() = 0;
  virtual std::optional<window::PhysicalPoint> cursor_position() = 0;
  // The frame of an ordinary top-level window with a title bar.
  virtual window::FrameInsets frame_insets() = 0;
  virtual window::SystemAppearance system_appearance() = 0;

  virtual util::Result<std::unique_ptr<NativeWindow>> create_window(const WindowRequest& request,
                                                                    WindowObserver& observer) = 0;

  // Asked once, before the first window: can a web engine be started at all.
  virtual window::EnginePresence web_engine_presence() = 0;
  // Blocks until the user dismisses the dialog.
  virtual void show_message_dialog(const window::MessageDialog& dialog) = 0;
  // None when the system names no such folder.
  virtual std::optional<std::filesystem::path> known_folder(KnownFolder folder) = 0;
  // The user's interface language as a locale name such as "en-US".
  virtual std::string user_language() = 0;
  virtual bool supports_transparent_web_views() = 0;
  // The conventions of this desktop that pages see: paths, and how the engine reaches the
  // shell's own protocols.
  virtual bridge::PagePlatform page_platform() = 0;
  // Creates the host window and the web view inside `window`, waiting for the engine while the
  // event loop keeps dispatching.
  virtual util::Result<std::unique_ptr<NativeWebView>> create_webview(
      NativeWindow& window, const WebViewRequest& request, WebViewObserver& observer) = 0;
};

}  // namespace quarvex::port
