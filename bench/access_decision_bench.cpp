/*
 * Times one access decision on a call that must end in a failure reply and on one that must end in
 * a success reply, with a third benchmark for the cost of copying a request. The first two build a
 * Decision, prepare one request and hand it to the timed loop; the request's reply callback stores
 * the response in the Decision, where the loop checks its kind after each pass. This needs the
 * reply to arrive before decide returns.
 */
#include <benchmark/benchmark.h>

#include "access/access_decision.h"
#include "access/context.h"
#include "access/invoke_request.h"
#include "commands/plugin_registration.h"

namespace quarvex::bridge {
namespace {

constexpr char kKey[] = "rX7#k2Lq9-Zt/4Wm+8Vb";

// The decision as the program wires it. Each request is copied from a prepared one;
// `request_copy` measures that copy alone.
class Decision {
 public:
  // The reply callback captures this, so neither the request nor a copy of it may be answered
  // after this Decision is gone.
  access::InvokeRequest request(const char* command, const char* url) {
    return access::InvokeRequest{
        .command = command,
        .url = url,
        .invoke_key = kKey,
        .webview_label = "main",
        .window_label = "main",
        .reply = [this](access::InvokeResponse response) { last_response_ = std::move(response); },
    };
  }

  // Fails the benchmark unless every decision ended in the expected kind of reply.
  template <typename Response>
  void run(benchmark::State& state, const access::InvokeRequest& prepared) {
    // Registration runs while the members are constructed, so its error is reported here, before
    // any timing starts.
    if (!registered_) return state.SkipWithError(registered_.error().message.c_str());
    for (auto _ : state) {
      // Cleared on each pass, so that a decision that never replies is caught instead of passing
      // on the previous response.
      last_response_.reset();
      decision_.decide(prepared);
      if (!last_response_ || !std::holds_alternative<Response>(*last_response_)) {
        return state.SkipWithError("the decision did not end as expected");
      }
    }
  }

 private:
  // Members are initialized in declaration order and later ones use earlier ones: registered_
  // needs plugins_, context_, channel_data_ and events_, and runs before decision_ is built over
  // plugins_.
  const access::AppContext context_ = access::build_context();
  const access::InvokeKey key_ = access::InvokeKey::from_text(kKey);
  access::CustomProtocolRegistry protocols_;
  const access::OriginClassifier origins_{access::ProtocolAddressForm::kLocalhostSubdomain,
                                          std::nullopt, protocols_};
  const access::PermissionAuthority permissions_{access::build_permission_set()};
  ChannelDataQueue channel_data_;
  events::EventHub events_;
  access::PluginRegistry plugins_;
  const util::Status registered_ =
      commands::register_standard_plugins(plugins_, context_, channel_data_, events_);
  const access::AccessDecision decision_{key_, origins_, permissions_, plugins_};
  std::optional<access::InvokeResponse> last_response_;
};

void remote_refused(benchmark::State& state) {
  Decision decision;
  decision.run<access::InvokeFailure>(
      state, decision.request("plugin:window|title", "https://editor.quarvex.com/"));
}
BENCHMARK(remote_refused);

void local_dispatched(benchmark::State& state) {
  Decision decision;
  decision.run<access::InvokeSuccess>(
      state, decision.request("plugin:app|name", "http://quarvex.localhost/index.html"));
}
BENCHMARK(local_dispatched);

void request_copy(benchmark::State& state) {
  Decision decision;
  const access::InvokeRequest prepared =
      decision.request("plugin:window|title", "https://editor.quarvex.com/");
  for (auto _ : state) {
    // The copy is destroyed within the pass, so the time covers its release as well.
    access::InvokeRequest copy = prepared;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(request_copy);

}  // namespace
}  // namespace quarvex::bridge
