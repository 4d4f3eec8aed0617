#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/win32/com_callback.h"
#include "platform/win32/dropped_requests.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/event_registrations.h"
#include "platform/win32/resource_reply.h"
#include "platform/win32/webview2_bridge_target.h"
#include "port/platform.h"
#include "window/crash_reload_rule.h"

namespace quarvex::platform::win32 {

// What the shell puts into one engine web view before its first navigation: the page bridge
// (document-creation scripts, web messages, the `ipc` protocol) and the local origin's content.
// The engine asks for the shell's protocols as web resources of `http(s)://<name>.localhost/`.
class WebView2PageBridge {
 public:
  // Requests left unanswered are ended by `dropped` while it lives.
  static util::Result<std::unique_ptr<WebView2PageBridge>> install(
      ComPtr<ICoreWebView2> webview, ComPtr<ICoreWebView2Environment> environment,
      std::weak_ptr<DroppedRequests> dropped, EventLoop& loop, const port::WebViewRequest& request,
      const std::string& window_label);
  ~WebView2PageBridge();
  WebView2PageBridge(const WebView2PageBridge&) = delete;
  WebView2PageBridge& operator=(const WebView2PageBridge&) = delete;

 private:
  WebView2PageBridge(ComPtr<ICoreWebView2> webview, ComPtr<ICoreWebView2Environment> environment,
                     std::weak_ptr<DroppedRequests> dropped, EventLoop& loop,
                     const app::AssetSet* local_content);

  util::Status install_bridge(const port::BridgeAttacher& attach, const std::string& label,
                              const std::string& window_label);
  util::Status install_scripts();
  util::Status install_protocols();
  void on_process_failed(ICoreWebView2ProcessFailedEventArgs* failure);
  HRESULT on_web_message(ICoreWebView2WebMessageReceivedEventArgs* message);
  HRESULT on_resource_requested(ICoreWebView2WebResourceRequestedEventArgs* requested);
  void answer_call(ComPtr<ICoreWebView2WebResourceRequest> request, const std::string& path,
                   std::shared_ptr<ResourceReply> reply);
  void run_outside_event(std::function<void()> dispatch);
  void refuse(ICoreWebView2WebResourceRequestedEventArgs* requested, int status,
              std::string_view reason);

  ComPtr<ICoreWebView2> webview_;
  ComPtr<ICoreWebView2Environment> environment_;
  std::weak_ptr<DroppedRequests> dropped_;
  EventLoop& loop_;
  const app::AssetSet* local_content_;
  std::shared_ptr<WebView2BridgeTarget> target_;
  std::optional<bridge::WebViewBridge> bridge_;
  EventRegistrations registrations_;
  window::CrashReloadRule crash_reload_;
  // Expires with the bridge, and with it every dispatch still waiting in the loop.
  std::shared_ptr<void> lifetime_ = std::make_shared<int>();
};

}  // namespace quarvex::platform::win32
