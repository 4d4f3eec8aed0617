// A channel fetch with the request headers that a page chose, against a queue holding bodies for
// this web view and for another one; and the whole text as a channel reference.

#include "access/invoke_request.h"
#include "bridge/channel.h"
#include "commands/channel_fetch_plugin.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarvex;
  const std::string_view text = fuzz::as_text(data, size);
  (void)bridge::parse_channel_reference(text);

  bridge::ChannelDataQueue queue;
  queue.push({"main", ""}, access::InvokeSuccess{"[1]"});
  queue.push({"other", ""}, access::InvokeRawSuccess{{1, 2}});
  commands::ChannelFetchPlugin plugin(queue);
  int replies = 0;
  access::InvokeRequest request{
      .command = "fetch",
      .webview_label = "main",
      .reply = [&](access::InvokeResponse) { ++replies; },
      .headers = fuzz::read_headers(text).first,
  };
  fuzz::require(plugin.handle(request, {}) && replies == 1, "every fetch is answered once");
  return 0;
}
