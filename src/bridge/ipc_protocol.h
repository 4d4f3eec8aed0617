#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "access/http_message.h"
#include "access/invoke_key_gate.h"
#include "access/invoke_request_fwd.h"
#include "bridge/web_view_target.h"
#include "util/result.h"

namespace quarvex::bridge {

// Takes a request to the access decision.
using RequestSink = std::function<void(access::InvokeRequest)>;

// Finishes an engine request; the desktop layer calls the engine from the main thread.
using HttpResponder = std::function<void(access::HttpResponse)>;

// Reads the body of the request being handled from the engine; a failure is answered with its
// message. Called at most once, during `handle`, and only for a request that carries the right
// invoke key.
using HttpBodyReader = std::function<util::Result<std::vector<uint8_t>>()>;

// The `ipc` custom protocol of one web view.
class IpcProtocol {
 public:
  IpcProtocol(std::shared_ptr<WebViewTarget> webview, PostToMainThread post,
              const access::InvokeKeyGate& keys, RequestSink decide)
      : webview_(std::move(webview)),
        post_(std::move(post)),
        keys_(keys),
        decide_(std::move(decide)) {}

  // Main thread. `request` comes without its body, which `read_body` gives if it is needed. A
  // request whose invoke key is wrong, or that names no document by its token, never gets a
  // response, and its body is never read: `respond` is then dropped without being called.
  void handle(access::HttpRequest request, const HttpBodyReader& read_body,
              HttpResponder respond) const;
  // The same for a request that holds its body.
  void handle(access::HttpRequest request, HttpResponder respond) const;

 private:
  std::shared_ptr<WebViewTarget> webview_;
  PostToMainThread post_;
  const access::InvokeKeyGate& keys_;
  RequestSink decide_;
};

}  // namespace quarvex::bridge
