#include "bridge/ipc_protocol.h"

#include "bridge/ipc_reply.h"
#include "bridge/ipc_request.h"

namespace quarvex::bridge {
namespace {

// Commands may answer from any thread; the response is finished on the main thread, and not at
// all once the web view is gone.
access::ReplyChannel reply_on_main_thread(std::shared_ptr<WebViewTarget> webview,
                                          PostToMainThread post, HttpResponder respond) {
  return [webview = std::move(webview), post = std::move(post),
          respond = std::move(respond)](access::InvokeResponse response) {
    post([webview, respond, reply = ipc_outcome_reply(std::move(response))]() mutable {
      if (webview->is_alive()) respond(std::move(reply));
    });
  };
}

}  // namespace

void IpcProtocol::handle(access::HttpRequest request, HttpResponder respond) const {
  if (request.method == "OPTIONS") {
    respond(ipc_options_reply());
    return;
  }
  if (request.method != "POST") {
    respond(ipc_failure_reply(405, "only POST and OPTIONS are allowed"));
    return;
  }
  if (!webview_->is_alive()) {
    respond(ipc_failure_reply(500, "failed to acquire webview reference"));
    return;
  }
  util::Result<IpcCall> call = parse_ipc_request(std::move(request));
  if (!call) {
    respond(ipc_failure_reply(500, call.error().message));
    return;
  }
  access::InvokeRequest invoke = std::move(call.value().request);
  invoke.webview_label = webview_->label();
  invoke.window_label = webview_->window_label();
  invoke.reply = reply_on_main_thread(webview_, post_, std::move(respond));
  decide_(std::move(invoke));
}

}  // namespace quarvex::bridge
