#include "bridge/ipc_protocol.h"

#include <iostream>
#include <optional>
#include <string>

#include "bridge/document_token.h"
#include "bridge/ipc_reply.h"
#include "bridge/ipc_request.h"
#include "util/rate_limited_log.h"

namespace quarvex::bridge {
namespace {

// A page may send such calls by the million.
util::RateLimitedLog& untokened_call_log() {
  static util::RateLimitedLog log(std::cerr);
  return log;
}

// The send script gives every call its document's token; a call without one could leave
// listeners or channel data that no document owns, so it goes no further, like one without the
// key.
std::optional<std::string> document_token_of(const access::HeaderMap& headers) {
  const std::optional<std::string_view> token = access::find_header(headers, kDocumentTokenHeader);
  if (!token || !is_document_token(*token)) return std::nullopt;
  return std::string(*token);
}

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

void IpcProtocol::handle(access::HttpRequest request, const HttpBodyReader& read_body,
                         HttpResponder respond) const {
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
  if (!keys_.admits(call.value().request.invoke_key)) return;
  std::optional<std::string> document_token = document_token_of(call.value().request.headers);
  if (!document_token) {
    untokened_call_log().write("ipc call dropped: it carries no document token");
    return;
  }
  util::Result<std::vector<uint8_t>> bytes = read_body();
  if (!bytes) {
    respond(ipc_failure_reply(500, bytes.error().message));
    return;
  }
  util::Result<access::InvokeBody> body =
      read_ipc_body(call.value().body_kind, std::move(bytes).value());
  if (!body) {
    respond(ipc_failure_reply(500, body.error().message));
    return;
  }
  access::InvokeRequest invoke = std::move(call.value().request);
  invoke.body = std::move(body).value();
  invoke.webview_label = webview_->label();
  invoke.window_label = webview_->window_label();
  invoke.document_token = std::move(*document_token);
  invoke.reply = reply_on_main_thread(webview_, post_, std::move(respond));
  decide_(std::move(invoke));
}

void IpcProtocol::handle(access::HttpRequest request, HttpResponder respond) const {
  std::vector<uint8_t> body = std::move(request.body);
  handle(
      std::move(request), [&body] { return util::Result<std::vector<uint8_t>>(std::move(body)); },
      std::move(respond));
}

}  // namespace quarvex::bridge
