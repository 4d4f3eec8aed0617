#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/com_callback.h"
#include "platform/win32/engine_drop_targets.h"
#include "platform/win32/engine_start.h"
#include "platform/win32/event_registrations.h"
#include "platform/win32/webview2_page_bridge.h"
#include "platform/win32/webview_host.h"
#include "platform/win32/win32_native_window.h"
#include "port/platform.h"
#include "window/crash_reload_rule.h"

namespace quarvex::platform::win32 {

// One engine web view in its host window, with the page bridge installed. Deleting it removes
// its handlers, closes the engine's controller and destroys the host window.
//
// When the engine's browser process exits, the web view is created again in the same host (a new
// environment and controller) and given what the core had asked of the old one: its settings,
// handlers, bridge, bounds, visibility and page address. A browser process that exits again soon
// after is not started a third time: that is a fatal error, which ends the program with its report.
class WebView2WebView final : public port::NativeWebView {
 public:
  static util::Result<std::unique_ptr<port::NativeWebView>> create(
      Win32NativeWindow& window, std::unique_ptr<WebViewHost> host, EngineStart started,
      const port::WebViewRequest& request, port::WebViewObserver& observer);
  ~WebView2WebView() override;

  util::Status apply(const window::WebViewSetting& setting) override;
  util::Status install_handlers(port::HandlerGroup group) override;
  util::Status navigate(const std::string& address) override;
  util::Status show() override;
  void focus() override;
  util::Status take_over_file_drops() override;
  void set_bounds(window::PhysicalSize size) override;
  void notify_parent_moved() override;

 private:
  WebView2WebView(Win32NativeWindow& window, std::unique_ptr<WebViewHost> host,
                  const port::WebViewRequest& request, port::WebViewObserver& observer);

  // Takes the engine's objects in and installs the page bridge and the browser process's watch.
  util::Status attach_engine(EngineStart started);
  // Lets go of every engine object, the controller closed; the host window stays.
  void release_engine();
  void on_browser_exited();
  void restart_engine();
  // Gives a new engine what the core asked of the old one.
  util::Status replay();

  util::Status install_group(port::HandlerGroup group);
  util::Status install_page_actions();
  util::Status install_navigation_handlers();
  util::Status install_window_followers();
  util::Status watch_browser_process();
  util::Status navigate_engine(const std::string& address);
  util::Status show_engine();
  util::Status take_over_engine_drops();
  void set_engine_bounds(window::PhysicalSize size);
  // Runs a core callback inside an engine callback; see EventLoop::guard.
  void report(const std::function<void(port::WebViewObserver&)>& call);
  std::string current_address() const;

  Win32NativeWindow& window_;
  std::unique_ptr<WebViewHost> host_;
  const port::WebViewRequest request_;
  port::WebViewObserver& observer_;
  // None while the engine starts again.
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
  // Released once the controller has closed: no request is ended after that.
  std::shared_ptr<DroppedRequests> dropped_requests_;
  std::unique_ptr<WebView2PageBridge> page_bridge_;
  EventRegistrations registrations_;
  std::unique_ptr<EngineDropTargets> drop_targets_;

  // What the core asked, for an engine started again.
  std::vector<window::WebViewSetting> settings_;
  std::vector<port::HandlerGroup> handler_groups_;
  std::optional<std::string> address_;
  std::optional<window::PhysicalSize> bounds_;
  bool shown_ = false;
  bool takes_file_drops_ = false;
  window::CrashReloadRule browser_restarts_;
  // A restart runs later from the loop, and only while this web view lives.
  std::shared_ptr<WebView2WebView*> self_ = std::make_shared<WebView2WebView*>(this);
};

}  // namespace quarvex::platform::win32
