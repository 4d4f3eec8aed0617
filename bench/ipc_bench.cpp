#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "access/context.h"
#include "bridge/record_invoke_key.h"
#include "runtime/bridge_services.h"

namespace quarvex::bridge {
namespace {

constexpr char kKey[] = "rX7#k2Lq9-Zt/4Wm+8Vb";

class EditorWebView : public WebViewTarget {
 public:
  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return label_; }
  bool is_alive() const override { return true; }
  void evaluate_script(const std::string&, ScriptCompletion) override {}

 private:
  std::string label_ = "main";
};

// The ipc protocol of the editor's web view, wired as in the program; the main thread runs
// posted work at once.
class EditorProtocol {
 public:
  std::optional<access::HttpResponse> handle(access::HttpRequest request) {
    std::optional<access::HttpResponse> response;
    ipc_.handle(std::move(request), [&](access::HttpResponse r) { response = std::move(r); });
    return response;
  }

 private:
  const access::AppContext context_ = access::build_context();
  const access::InvokeKey key_ = access::InvokeKey::from_text(kKey);
  const std::unique_ptr<runtime::BridgeServices> services_ =
      runtime::BridgeServices::build(context_, key_, PagePlatform::kLinux).value();
  const IpcProtocol ipc_ = services_->page_bridge([](std::function<void()> task) { task(); })
                               .attach(std::make_shared<EditorWebView>(), false)
                               .ipc;
};

// The whole way of a refused call: the request as the engine hands it over, parsed, validated,
// decided and answered.
void refused_ipc_request(benchmark::State& state) {
  EditorProtocol protocol;
  const std::string body = R"({"label":"main"})";
  const access::HttpRequest prepared{
      .method = "POST",
      .path = "/plugin%3Awindow%7Ctitle",
      .headers = {{"Content-Type", "application/json"},
                  {"Shell-Invoke-Key", kKey},
                  {"Shell-Document-Token", "00112233445566778899aabbccddeeff"},
                  {"Origin", "https://editor.quarvex.com"},
                  {"Shell-Callback", "1234567"},
                  {"Shell-Error", "7654321"},
                  {"Accept", "*/*"},
                  {"User-Agent", "Mozilla/5.0 (X11; Linux x86_64)"}},
      .body = {body.begin(), body.end()}};
  for (auto _ : state) {
    std::optional<access::HttpResponse> response = protocol.handle(prepared);
    if (!response || access::find_header(response->headers, "Shell-Response") != "error") {
      return state.SkipWithError("the request was not refused");
    }
    benchmark::DoNotOptimize(response);
  }
}
BENCHMARK(refused_ipc_request);

// A record without the right key is read for its key alone; its payload of empty objects, which
// grows about thirtyfold when built, is never built. Bytes per second of the read.
void keyless_record_read(benchmark::State& state) {
  std::string record = R"({"cmd":"plugin:app|version","callback":1,"error":2,"payload":[{})";
  for (int i = 1; i < 2000000; ++i) record += ",{}";
  record += R"(],"__SHELL_INVOKE_KEY__":"not the key"})";
  for (auto _ : state) {
    const std::optional<std::string_view> key = find_record_invoke_key(record);
    if (key != "not the key") return state.SkipWithError("no key found");
    benchmark::DoNotOptimize(key);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record.size()));
}
BENCHMARK(keyless_record_read)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarvex::bridge
