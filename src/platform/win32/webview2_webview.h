#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <memory>

#include "platform/win32/com_callback.h"
#include "platform/win32/engine_drop_targets.h"
#include "platform/win32/engine_start.h"
#include "platform/win32/event_registrations.h"
#include "platform/win32/webview2_page_bridge.h"
#include "platform/win32/webview_host.h"
#include "platform/win32/win32_native_window.h"
#include "port/platform.h"

namespace quarvex::platform::win32 {

// One engine web view in its host window, with the page bridge installed. Deleting it removes
// its handlers, closes the engine's controller and destroys the host window.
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
                  ComPtr<ICoreWebView2Controller> controller, ComPtr<ICoreWebView2> webview,
                  port::WebViewObserver& observer);

  util::Status install_page_actions();
  util::Status install_navigation_handlers();
  util::Status install_window_followers();
  // Runs a core callback inside an engine callback; see EventLoop::guard.
  void report(const std::function<void(port::WebViewObserver&)>& call);
  std::string current_address() const;

  Win32NativeWindow& window_;
  std::unique_ptr<WebViewHost> host_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
  port::WebViewObserver& observer_;
  // Released once the controller has closed: no request is ended after that.
  std::shared_ptr<DroppedRequests> dropped_requests_ = std::make_shared<DroppedRequests>();
  std::unique_ptr<WebView2PageBridge> page_bridge_;
  EventRegistrations registrations_;
  std::unique_ptr<EngineDropTargets> drop_targets_;
};

}  // namespace quarvex::platform::win32
