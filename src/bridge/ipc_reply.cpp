/*
 * Builds the HTTP responses for finished calls, unreadable requests and preflights. Each builder
 * ends in the same helper, which adds the access-control headers, so a new kind of reply must go
 * through it as well. The outcome of a command is chosen by its variant type and travels in a
 * response header, not in the status.
 */
#include "bridge/ipc_reply.h"

#include "bridge/ipc_headers.h"
#include "util/json_text.h"

namespace quarvex::bridge {
namespace {

access::HttpResponse with_access_control(access::HttpResponse response) {
  response.headers.emplace("Access-Control-Allow-Origin", "*");
  // Across origins a script sees only a few basic headers unless others are named here. Without
  // this a page could not tell `ok` from `error`, as both come with status 200.
  response.headers.emplace("Access-Control-Expose-Headers", kResponseHeader);
  return response;
}

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

access::HttpResponse outcome(std::string_view content_type, std::string_view result,
                             std::vector<uint8_t> body) {
  access::HttpResponse response{.status = 200, .headers = {}, .body = std::move(body)};
  response.headers.emplace("Content-Type", content_type);
  response.headers.emplace(kResponseHeader, result);
  return with_access_control(std::move(response));
}

// The overloads take mutable references so that raw bytes can be moved out rather than copied;
// `ipc_outcome_reply` owns the response it visits.
struct OutcomeReply {
  access::HttpResponse operator()(access::InvokeSuccess& success) const {
    return outcome("application/json", "ok", bytes_of(success.json));
  }
  access::HttpResponse operator()(access::InvokeRawSuccess& raw) const {
    return outcome("application/octet-stream", "ok", std::move(raw.bytes));
  }
  access::HttpResponse operator()(access::InvokeFailure& failure) const {
    // A failure holds a JSON value that still has to be written out, while a success already holds
    // JSON text.
    const std::string json = util::to_ascii_json_text(failure.value);
    return outcome("application/json", "error", bytes_of(json));
  }
};

}  // namespace

access::HttpResponse ipc_outcome_reply(access::InvokeResponse response) {
  return std::visit(OutcomeReply{}, response);
}

access::HttpResponse ipc_failure_reply(int status, std::string_view message) {
  access::HttpResponse response{.status = status, .headers = {}, .body = bytes_of(message)};
  response.headers.emplace("Content-Type", "text/plain");
  return with_access_control(std::move(response));
}

// Without a lifetime the engine keeps a preflight for 5 seconds, and a page of another origin pays
// two round trips for most calls; 7200 seconds is the longest the engine honours.
access::HttpResponse ipc_options_reply() {
  access::HttpResponse response;
  // The bridge's own headers, such as `Shell-Callback`, are what makes a browser ask first, and
  // the wildcard admits them.
  response.headers.emplace("Access-Control-Allow-Headers", "*");
  response.headers.emplace("Access-Control-Max-Age", "7200");
  return with_access_control(std::move(response));
}

}  // namespace quarvex::bridge
