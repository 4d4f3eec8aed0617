#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "bridge/channel.h"
#include "bridge/ipc_reply.h"
#include "commands/channel_fetch_plugin.h"

namespace quarvex::bridge {
namespace {

constexpr size_t kBodySize = 1 << 20;

class QuietWebView : public WebViewTarget {
 public:
  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return label_; }
  bool is_alive() const override { return true; }
  void evaluate_script(const std::string& script, ScriptCompletion) override {
    benchmark::DoNotOptimize(script);
  }

 private:
  std::string label_ = "main";
};

// A 1 MiB raw result on its way through a channel: queued with its fetch script, fetched by the
// page's channel-fetch command and turned into the ipc reply body. The bytes are handed back
// afterwards, so only the way through is measured, not making them.
void raw_channel_body_queued_and_fetched(benchmark::State& state) {
  const WebViewEvaluator page(std::make_shared<QuietWebView>(),
                              [](std::function<void()> task) { task(); });
  ChannelDataQueue queue;
  commands::ChannelFetchPlugin fetch(queue);
  std::vector<uint8_t> bytes(kBodySize, 0x5a);
  uint32_t next_id = 0;
  for (auto _ : state) {
    send_unindexed(page, queue, 42, access::InvokeRawSuccess{std::move(bytes)});
    std::optional<access::HttpResponse> reply;
    access::InvokeRequest request{.command = "fetch",
                                  .webview_label = "main",
                                  .reply =
                                      [&](access::InvokeResponse response) {
                                        reply = ipc_outcome_reply(std::move(response));
                                      },
                                  .headers = {{"Shell-Channel-Id", std::to_string(next_id++)}}};
    fetch.handle(request, {});
    if (!reply || reply->body.size() != kBodySize) {
      return state.SkipWithError("the body did not come back whole");
    }
    bytes = std::move(reply->body);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
BENCHMARK(raw_channel_body_queued_and_fetched);

}  // namespace
}  // namespace quarvex::bridge
