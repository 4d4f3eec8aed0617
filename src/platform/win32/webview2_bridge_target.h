#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <string>

#include "bridge/web_view_target.h"
#include "platform/win32/com_callback.h"

namespace quarvex::platform::win32 {

// The bridge's hold on one engine web view; alive until the web view is closed or its browser
// process is gone.
class WebView2BridgeTarget final : public bridge::WebViewTarget {
 public:
  WebView2BridgeTarget(ComPtr<ICoreWebView2> webview, std::string label, std::string window_label)
      : webview_(std::move(webview)),
        label_(std::move(label)),
        window_label_(std::move(window_label)) {}

  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return window_label_; }
  bool is_alive() const override { return webview_ != nullptr; }
  // `on_done` hears whether the script ran without an exception, on the main thread.
  void evaluate_script(const std::string& script, bridge::ScriptCompletion on_done) override;

  void forget_webview() { webview_.Reset(); }

 private:
  ComPtr<ICoreWebView2> webview_;
  std::string label_;
  std::string window_label_;
};

}  // namespace quarvex::platform::win32
