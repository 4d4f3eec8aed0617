// Senders on several threads share one indexed channel and the process-wide channel data queue.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/channel.h"
#include "bridge/reply_scripts.h"
#include "bridge_test_support.h"
#include "platform/headless/headless_platform.h"

namespace quarvex::bridge {
namespace {

constexpr size_t kThreads = 8;
constexpr uint32_t kPerThread = 1000;
// 8 * 1000 = 8000 messages, so the expected indexes are 0 to 7999 and the end message carries
// 8000.
constexpr uint32_t kMessages = kThreads * kPerThread;
constexpr uint32_t kCallback = 7;

// Message m is the number m; every 50th is padded past the direct-delivery limit, so that it
// waits in the queue for the page to fetch it.
ChannelData message(uint32_t m) {
  std::string json = "[" + std::to_string(m) + "]";
  // The spaces go in after the bracket, where JSON ignores them, so number_in still reads the same
  // number.
  if (m % 50 == 0) json.insert(1, kDirectJsonLimit, ' ');
  return access::InvokeSuccess{json};
}

uint32_t number_in(const std::string& json) {
  return nlohmann::json::parse(json).at(0).get<uint32_t>();
}

uint32_t number_at(const std::smatch& match, size_t group) {
  return static_cast<uint32_t>(std::stoul(match[group]));
}

struct Delivery {
  uint32_t message;
  uint32_t index;
};

// The message and index of one evaluated script, fetching a queued body as the page would.
std::optional<Delivery> delivery_of(const std::string& script, ChannelDataQueue& queue) {
  // The 7 repeats kCallback and must change with it.
  static const std::regex direct(R"(runCallback\(7, \{ message: \[(\d+)\], index: (\d+) \}\)$)");
  static const std::regex fetched(
      R"re("Shell-Channel-Id": "(\d+)" \} \}\).*\{ message: response, index: (\d+) \}\))re");
  std::smatch match;
  if (std::regex_search(script, match, direct)) {
    return Delivery{number_at(match, 1), number_at(match, 2)};
  }
  // A script that fits neither form yields no delivery, which fails the test.
  if (!std::regex_search(script, match, fetched)) return std::nullopt;
  util::Result<ChannelData> body = queue.take(number_at(match, 1), {"main", ""});
  if (!body) return std::nullopt;
  return Delivery{number_in(std::get<access::InvokeSuccess>(body.value()).json),
                  number_at(match, 2)};
}

TEST(ChannelConcurrency, EightSendersGetDistinctIndexesAndQueueEntriesInTheirOwnOrder) {
  platform::headless::HeadlessPlatform main_thread;
  auto webview = std::make_shared<testing::FakeWebView>();
  ChannelDataQueue queue;
  {
    // Evaluation is posted to main_thread, so the senders only queue tasks and no script is
    // evaluated before run_pending_tasks.
    IndexedChannel channel(
        WebViewEvaluator(webview, [&](std::function<void()> task) { main_thread.post(task); }),
        queue, kCallback);
    std::vector<std::thread> senders;
    for (uint32_t t = 0; t < kThreads; ++t) {
      senders.emplace_back([&channel, t] {
        // Each sender has its own range of numbers: thread 3 sends 3000 to 3999.
        for (uint32_t i = 0; i < kPerThread; ++i) channel.send(message(t * kPerThread + i));
      });
    }
    // The senders use the channel by reference, so they must finish before the scope ends and
    // destroys it. The test sends no end message itself; it expects one from that destruction.
    for (std::thread& sender : senders) sender.join();
  }
  main_thread.run_pending_tasks();

  const std::vector<std::string>& scripts = webview->scripts;
  // One script for each message plus the end script, which must come last.
  ASSERT_EQ(scripts.size(), kMessages + 1);
  EXPECT_EQ(
      scripts.back(),
      run_callback_script(kCallback, "{ end: true, index: " + std::to_string(kMessages) + " }"));
  std::set<uint32_t> messages, indexes;
  std::vector<int64_t> last_index_of_sender(kThreads, -1);
  // Stops before the end script, which carries no message.
  for (size_t at = 0; at + 1 < scripts.size(); ++at) {
    const std::optional<Delivery> delivery = delivery_of(scripts[at], queue);
    ASSERT_TRUE(delivery) << scripts[at].substr(0, 200);
    messages.insert(delivery->message);
    indexes.insert(delivery->index);
    // Division recovers the sender: message 3456 belongs to thread 3. Starting at -1 lets index 0
    // pass as the first. Indexes of one sender must rise, but may have gaps where other senders
    // came between.
    int64_t& last = last_index_of_sender[delivery->message / kPerThread];
    EXPECT_GT(delivery->index, last) << "message " << delivery->message;
    last = delivery->index;
  }
  EXPECT_EQ(messages.size(), kMessages);
  EXPECT_EQ(indexes.size(), kMessages);
  // With 8000 distinct indexes, a largest of 7999 proves that none from 0 up was skipped.
  EXPECT_EQ(*indexes.rbegin(), kMessages - 1);
}

}  // namespace
}  // namespace quarvex::bridge
