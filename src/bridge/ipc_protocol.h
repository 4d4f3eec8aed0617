#pragma once

#include <functional>
#include <memory>

#include "access/http_message.h"
#include "access/invoke_request.h"
#include "bridge/web_view_target.h"

namespace quarvex::bridge {

// Takes a request to the access decision.
using RequestSink = std::function<void(access::InvokeRequest)>;

// Finishes an engine request; the desktop layer calls the engine from the main thread.
using HttpResponder = std::function<void(access::HttpResponse)>;

// The `ipc` custom protocol of one web view.
class IpcProtocol {
 public:
  IpcProtocol(std::shared_ptr<WebViewTarget> webview, PostToMainThread post, RequestSink decide)
      : webview_(std::move(webview)), post_(std::move(post)), decide_(std::move(decide)) {}

  // Main thread. A request whose invoke key is wrong never gets a response: `respond` is then
  // dropped without being called.
  void handle(access::HttpRequest request, HttpResponder respond) const;

 private:
  std::shared_ptr<WebViewTarget> webview_;
  PostToMainThread post_;
  RequestSink decide_;
};

}  // namespace quarvex::bridge
