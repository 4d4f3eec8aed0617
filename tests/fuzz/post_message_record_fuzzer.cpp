// A message that a page posts over the engine's channel, as the post-message handler reads it and
// answers it by script. Commands answer with the arguments they were given.

#include "access/invoke_request.h"
#include "bridge/post_message_handler.h"
#include "bridge_test_support.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

using namespace quarvex;

void echo_payload(access::InvokeRequest request) {
  const auto& payload = std::get<nlohmann::json>(request.body);
  request.reply(access::InvokeSuccess{payload.dump()});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The seeds' key.
  bridge::testing::ReportingKeyGate keys("abcdefghij0123456789");
  bridge::testing::FakePage page;
  bridge::ChannelDataQueue queue;
  const bridge::PostMessageHandler handler(page.evaluator, queue, keys.gate, echo_payload);
  handler.handle(fuzz::as_text(data, size), "https://editor.quarvex.com/");
  fuzz::require(!page.scripts().empty() || !keys.drops.str().empty(),
                "every message is answered in the page or dropped for its key");
  return 0;
}
