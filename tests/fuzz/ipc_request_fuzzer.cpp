// A page's POST to the ipc protocol, as the protocol reads, validates and answers it. Commands
// answer with the arguments they were given, so that every parsed body is also written back.

#include <optional>

#include "bridge/document_token.h"
#include "bridge/ipc_protocol.h"
#include "bridge/ipc_request.h"
#include "bridge_test_support.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

using namespace quarvex;

void echo_arguments(access::InvokeRequest request) {
  if (const auto* json = std::get_if<nlohmann::json>(&request.body)) {
    request.reply(access::InvokeFailure{*json});
  } else {
    request.reply(access::InvokeRawSuccess{std::get<std::vector<uint8_t>>(request.body)});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The seeds' key.
  bridge::testing::ReportingKeyGate keys("abcdefghij0123456789");
  bridge::testing::FakePage page;
  const bridge::IpcProtocol protocol(page.webview, page.main_thread.poster(), keys.gate,
                                     echo_arguments);
  access::HttpRequest request = fuzz::http_request("POST", fuzz::as_text(data, size));
  const std::optional<std::string_view> token =
      access::find_header(request.headers, bridge::kDocumentTokenHeader);
  const bool untokened = !token || !bridge::is_document_token(*token);
  std::optional<access::HttpResponse> response;
  protocol.handle(std::move(request), [&](access::HttpResponse r) { response = std::move(r); });
  page.main_thread.run_pending();
  fuzz::require(response.has_value() || !keys.drops.str().empty() || untokened,
                "every POST is answered, or dropped for its key or for naming no document");
  return 0;
}
