// Commands answer from any thread. Eight threads answer 100,000 calls that four web views of the
// in-memory desktop made, half over the ipc protocol and half by post message, while the event
// loop delivers the replies: each must reach its own call exactly once.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "access/invoke_key_gate.h"
#include "app/default_window_icon.h"
#include "bridge/ipc_request.h"
#include "bridge/page_bridge.h"
#include "bridge/reply_scripts.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_webview.h"
#include "platform/headless/headless_window.h"
#include "shell/shell_window.h"
#include "window/navigation_rule.h"

namespace quarvex::bridge {
namespace {

constexpr size_t kWebViews = 4;
constexpr size_t kThreads = 8;
constexpr uint32_t kCalls = 100'000;
constexpr char kKey[] = "abcdefghij0123456789";
constexpr char kDocument[] = "https://editor.quarvex.com/";
constexpr char kDocumentToken[] = "00112233445566778899aabbccddeeff";

// Call n comes from web view n % 4 and goes over the ipc protocol when (n / 4) is even. Its
// callbacks are 2n + 1 and 2n + 2; every third call fails, the others answer a number or an array.
struct Call {
  uint32_t n;

  std::string webview() const { return "view-" + std::to_string(n % kWebViews); }
  bool over_ipc() const { return (n / kWebViews) % 2 == 0; }
  bool fails() const { return n % 3 == 0; }
  uint32_t success_callback() const { return 2 * n + 1; }
  uint32_t error_callback() const { return 2 * n + 2; }

  access::InvokeResponse response() const {
    if (fails()) return access::InvokeFailure{"call " + std::to_string(n)};
    if (n % 3 == 1) return access::InvokeSuccess{"[" + std::to_string(n) + "]"};
    return access::InvokeSuccess{std::to_string(n)};
  }
  // What the page receives: the ipc reply body, or the argument of its callback.
  std::string value() const {
    if (fails()) return "\"call " + std::to_string(n) + "\"";
    return std::get<access::InvokeSuccess>(response()).json;
  }
  std::string script() const {
    return run_callback_script(fails() ? error_callback() : success_callback(), value());
  }
};

class ReplyStress : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < kWebViews; ++i) open_window("view-" + std::to_string(i));
    platform_.run_pending_tasks();
  }

  // Every call from its web view; the bridge hands each to `commands_`.
  void make_calls() {
    ipc_replies_.resize(kCalls);
    for (uint32_t n = 0; n < kCalls; ++n) {
      const Call call{n};
      platform::headless::HeadlessWebView& page = *platform_.window(call.webview())->webview();
      if (call.over_ipc()) {
        page.fetch_ipc(ipc_request(call),
                       [this, n](access::HttpResponse reply) { ipc_replies_[n].push_back(reply); });
      } else {
        page.post_message(post_message(call), kDocument);
      }
    }
  }

  // Eight threads reply to the calls while the event loop runs; the loop ends once every reply
  // has been handed to it.
  void answer_from_threads() {
    ASSERT_EQ(commands_.size(), kCalls);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([this, t] {
        for (size_t i = t; i < commands_.size(); i += kThreads) {
          access::InvokeRequest& request = commands_[i];
          request.reply(Call{number_of(request)}.response());
        }
      });
    }
    std::thread closer([&] {
      for (std::thread& thread : threads) thread.join();
      platform_.post([this] { platform_.quit(0); });
    });
    platform_.run_event_loop([] {});
    closer.join();
  }

  std::vector<std::string> evaluated(const std::string& webview) const {
    for (platform::headless::WindowRecord& record : platform_.created_windows()) {
      if (record.plan.label == webview) return std::move(record.webview->evaluated_scripts);
    }
    return {};
  }

  std::vector<std::vector<access::HttpResponse>> ipc_replies_;

 private:
  void open_window(const std::string& label) {
    app::WindowConfig config;
    config.label = label;
    auto window = shell::ShellWindow::open(config, shell::ShellWindowContext{
                                                       .platform = platform_,
                                                       .identifier = "com.quarvex.stress",
                                                       .icon = app::default_window_icon(),
                                                       .navigation = navigation_,
                                                       .page_bridge = &bridge_,
                                                       .on_event = [](window::WindowEvent&) {},
                                                   });
    ASSERT_TRUE(window.ok()) << window.error().message;
    windows_.push_back(std::move(window).value());
  }

  static uint32_t number_of(const access::InvokeRequest& request) {
    return std::get<nlohmann::json>(request.body).at("n").get<uint32_t>();
  }

  static access::HttpRequest ipc_request(const Call& call) {
    const std::string body = nlohmann::json{{"n", call.n}}.dump();
    return access::HttpRequest{
        .method = "POST",
        .path = "/stress",
        .headers = {{"Origin", kDocument},
                    {"Content-Type", "application/json"},
                    {std::string(kInvokeKeyHeader), kKey},
                    {std::string(kDocumentTokenHeader), kDocumentToken},
                    {std::string(kCallbackHeader), std::to_string(call.success_callback())},
                    {std::string(kErrorHeader), std::to_string(call.error_callback())}},
        .body = {body.begin(), body.end()},
    };
  }

  static std::string post_message(const Call& call) {
    return nlohmann::json{{"cmd", "stress"},
                          {"callback", call.success_callback()},
                          {"error", call.error_callback()},
                          {"payload", {{"n", call.n}}},
                          {"__SHELL_INVOKE_KEY__", kKey}}
        .dump();
  }

  platform::headless::HeadlessPlatform platform_;
  const access::InvokeKey key_ = access::InvokeKey::from_text(kKey);
  const PageScripts scripts_{key_, {.platform = PagePlatform::kLinux}};
  ChannelDataQueue channel_data_;
  events::EventHub events_;
  std::vector<access::InvokeRequest> commands_;
  const access::InvokeKeyGate key_gate_{key_};
  const PageBridge bridge_{
      scripts_,
      channel_data_,
      key_gate_,
      [this](access::InvokeRequest request) { commands_.push_back(std::move(request)); },
      [this](std::function<void()> task) { platform_.post(std::move(task)); },
      events_};
  const window::NavigationRule navigation_;
  std::vector<std::unique_ptr<shell::ShellWindow>> windows_;
};

TEST_F(ReplyStress, EveryReplyFromEightThreadsReachesItsOwnCallOnce) {
  make_calls();
  answer_from_threads();

  // Each ipc call has a responder of its own, which must be called once with its own outcome.
  for (uint32_t n = 0; n < kCalls; ++n) {
    const Call call{n};
    if (!call.over_ipc()) continue;
    const std::vector<access::HttpResponse>& replies = ipc_replies_[n];
    ASSERT_EQ(replies.size(), 1u) << "ipc call " << n;
    const access::HttpResponse& reply = replies.front();
    EXPECT_EQ(std::string(reply.body.begin(), reply.body.end()), call.value()) << "call " << n;
    EXPECT_EQ(access::find_header(reply.headers, kResponseHeader), call.fails() ? "error" : "ok");
  }

  // Per web view: the scripts of its post-message calls, each once, and nothing else.
  for (size_t view = 0; view < kWebViews; ++view) {
    const std::string label = "view-" + std::to_string(view);
    std::map<std::string, int> unmatched;
    for (uint32_t n = 0; n < kCalls; ++n) {
      const Call call{n};
      if (!call.over_ipc() && call.webview() == label) ++unmatched[call.script()];
    }
    const size_t expected = unmatched.size();
    size_t extra = 0;
    const std::vector<std::string> scripts = evaluated(label);
    for (const std::string& script : scripts) {
      if (--unmatched[script] < 0) ++extra;
    }
    size_t missing = 0;
    for (const auto& [script, count] : unmatched) missing += count > 0 ? count : 0;
    EXPECT_EQ(scripts.size(), expected) << label;
    EXPECT_EQ(missing, 0u) << label;
    EXPECT_EQ(extra, 0u) << label;
  }
}

}  // namespace
}  // namespace quarvex::bridge
