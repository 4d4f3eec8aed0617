/*
 * Checks how messages travel from the shell to a page callback. Small bodies go straight into an
 * evaluated script; large ones wait in a ChannelDataQueue under an id, and the script makes the
 * page fetch them through ChannelFetchPlugin. A queued body belongs to one web view label and
 * document token and can be taken once. An indexed channel numbers its messages and sends a
 * closing one when destroyed, so the tests use inner scopes to control when that happens.
 */
#include "bridge/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/invoke_request.h"
#include "bridge_test_support.h"
#include "commands/channel_fetch_plugin.h"

namespace quarvex::bridge {
namespace {

using testing::FakePage;
using testing::FakeWebView;

// Counts the two quotes in the size, so 8192 gives 8190 letters. A size below 2 would wrap around
// in the unsigned subtraction.
std::string json_of_size(size_t size) { return '"' + std::string(size - 2, 'j') + '"'; }

bool is_fetch(const std::string& script) {
  return script.starts_with("window.__SHELL_INTERNALS__.invoke(\"plugin:__SHELL_CHANNEL__|fetch\"");
}

struct LimitCase {
  const char* name;
  ChannelData data;
  bool direct;
};

// The limits are exclusive: JSON goes direct up to 8191 bytes and raw data up to 1023, and one
// byte more puts the body in the queue.
TEST(Channel, EvaluatesSmallBodiesAndQueuesLargeOnes) {
  const std::vector<LimitCase> cases = {
      {"JSON of 8191 bytes", access::InvokeSuccess{json_of_size(8191)}, true},
      {"JSON of 8192 bytes", access::InvokeSuccess{json_of_size(8192)}, false},
      {"raw 1023 bytes", access::InvokeRawSuccess{std::vector<uint8_t>(1023, 1)}, true},
      {"raw 1024 bytes", access::InvokeRawSuccess{std::vector<uint8_t>(1024, 1)}, false},
  };
  for (const LimitCase& c : cases) {
    FakePage page;
    ChannelDataQueue queue;
    { IndexedChannel(page.evaluator, queue, 9).send(c.data); }
    // The temporary channel has ended by now, so the page saw the message and then the closing
    // script.
    ASSERT_EQ(page.scripts().size(), 2u) << c.name;
    EXPECT_EQ(is_fetch(page.scripts()[0]), !c.direct) << c.name;
    // A new queue starts at id 0, so this take succeeds for the queued cases and fails for the
    // direct ones.
    EXPECT_EQ(queue.take(0, {"main", ""}).ok(), !c.direct) << c.name;
  }
}

TEST(Channel, ShapesIndexedAndUnindexedMessages) {
  FakePage page;
  ChannelDataQueue queue;
  {
    // Leaving this scope destroys the channel before the unindexed sends, which places its end
    // message fourth. That message takes the next index: 0, 1 and 2 were used, the last by the
    // queued body, so it carries 3.
    IndexedChannel channel(page.evaluator, queue, 9);
    channel.send(access::InvokeSuccess{"{\"n\":0}"});
    channel.send(access::InvokeRawSuccess{{1, 2}});
    channel.send(access::InvokeSuccess{json_of_size(9000)});
  }
  send_unindexed(page.evaluator, queue, 5, access::InvokeRawSuccess{{3}});
  // The 9000-byte body above took queue id 0, so this one gets id 1. The unindexed form has no
  // index and no end message.
  send_unindexed(page.evaluator, queue, 5, access::InvokeRawSuccess{std::vector<uint8_t>(1024, 0)});
  const std::string run = "window.__SHELL_INTERNALS__.runCallback(";
  const std::string fetch_of_0 =
      "window.__SHELL_INTERNALS__.invoke(\"plugin:__SHELL_CHANNEL__|fetch\", null, { headers: { "
      "\"Shell-Channel-Id\": \"0\" } }).then((response) => " +
      run + "9, { message: response, index: 2 }), (error) => console.error(error))";
  const std::vector<std::string> expected = {
      run + "9, { message: {\"n\":0}, index: 0 })",
      run + "9, { message: new Uint8Array([1,2]).buffer, index: 1 })",
      fetch_of_0,
      run + "9, { end: true, index: 3 })",
      run + "5, new Uint8Array([3]).buffer)",
  };
  ASSERT_EQ(page.scripts().size(), 6u);
  for (size_t at = 0; at < expected.size(); ++at) EXPECT_EQ(page.scripts()[at], expected[at]);
  EXPECT_NE(page.scripts()[5].find("\"Shell-Channel-Id\": \"1\" } }).then((response) => " + run +
                                   "5, response)"),
            std::string::npos)
      << page.scripts()[5];
}

TEST(Channel, DropsMessagesForAWebViewThatIsGone) {
  FakePage page;
  ChannelDataQueue queue;
  IndexedChannel channel(page.evaluator, queue, 1);
  // Sent while the web view is alive, yet nothing may be evaluated once it is gone: what counts is
  // the state when the script would run. The channel is still open at the check, so no end message
  // is involved.
  channel.send(access::InvokeSuccess{"1"});
  page.webview->alive = false;
  EXPECT_TRUE(page.scripts().empty());
}

// Ownership needs label and token together; the second token plays the next document in the same
// web view.
constexpr char kToken[] = "00112233445566778899aabbccddeeff";
constexpr char kNextToken[] = "ffeeddccbbaa99887766554433221100";

TEST(ChannelDataQueue, GivesABodyOnceAndOnlyToItsDocument) {
  ChannelDataQueue queue;
  const uint32_t first = queue.push({"main", kToken}, access::InvokeSuccess{"[1]"});
  const uint32_t second = queue.push({"other", kToken}, access::InvokeRawSuccess{{2}});
  EXPECT_EQ(second, first + 1);

  for (const ChannelDataOwner stranger :
       {ChannelDataOwner{"other", kToken}, ChannelDataOwner{"main", kNextToken},
        ChannelDataOwner{"main", ""}}) {
    // A refused take must leave the body in place, or the rightful take below would fail.
    util::Result<ChannelData> refused = queue.take(first, stranger);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "data not found");
  }

  util::Result<ChannelData> taken = queue.take(first, {"main", kToken});
  ASSERT_TRUE(taken.ok());
  EXPECT_EQ(std::get<access::InvokeSuccess>(taken.value()).json, "[1]");
  util::Result<ChannelData> again = queue.take(first, {"main", kToken});
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "data not found");
}

// The fetch command's reply, given its request headers and the asking web view and document.
access::InvokeResponse fetch(commands::ChannelFetchPlugin& plugin, access::HeaderMap headers,
                             std::string webview = "main", std::string document = kToken) {
  // The lambda writes into this local, so the plugin has to answer before handle returns; with no
  // answer, value() throws.
  std::optional<access::InvokeResponse> reply;
  access::InvokeRequest request{
      .command = "fetch",
      .webview_label = std::move(webview),
      .document_token = std::move(document),
      .reply = [&](access::InvokeResponse response) { reply = std::move(response); },
      .headers = std::move(headers)};
  EXPECT_TRUE(plugin.handle(request, {}));
  return reply.value();
}

// A success gives a fixed text, so comparing it with an expected error fails readably instead of
// throwing.
std::string failure_text(const access::InvokeResponse& response) {
  const auto* failure = std::get_if<access::InvokeFailure>(&response);
  return failure ? failure->value.get<std::string>() : "(success)";
}

TEST(ChannelFetchPlugin, ReadsTheDataIdHeader) {
  ChannelDataQueue queue;
  commands::ChannelFetchPlugin plugin(queue);
  // Values outside an unsigned 32-bit decimal are treated like an absent header; 4294967296 is one
  // past the maximum.
  for (const char* bad : {"", "-1", "4294967296", "1.0", "\x01"}) {
    EXPECT_EQ(failure_text(fetch(plugin, {{"Shell-Channel-Id", bad}})), "missing channel id header")
        << bad;
  }
  EXPECT_EQ(failure_text(fetch(plugin, {})), "missing channel id header");

  queue.push({"main", kToken}, access::InvokeRawSuccess{{1, 2}});
  const uint32_t json_id = queue.push({"main", kToken}, access::InvokeSuccess{"{}"});
  // Header names match in any case and a leading plus is accepted, so `+0` reads the first body,
  // id 0.
  EXPECT_EQ(std::get<access::InvokeRawSuccess>(fetch(plugin, {{"shell-channel-id", "+0"}})).bytes,
            (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(failure_text(fetch(plugin, {{"Shell-Channel-Id", "0"}})), "data not found");
  const access::HeaderMap json_headers{{"Shell-Channel-Id", std::to_string(json_id)}};
  EXPECT_EQ(failure_text(fetch(plugin, json_headers, "elsewhere")), "data not found");
  EXPECT_EQ(failure_text(fetch(plugin, json_headers, "main", kNextToken)), "data not found");
  EXPECT_EQ(std::get<access::InvokeSuccess>(fetch(plugin, json_headers)).json, "{}");

  access::InvokeRequest other{.command = "fetch2"};
  EXPECT_FALSE(plugin.handle(other, {}));
}

// The prefix is case-sensitive, and the number may have a plus sign but no space, minus or
// trailing text; 4294967295 is the largest id.
TEST(ChannelReference, AcceptsOnlyThePrefixAndAnUnsigned32BitDecimal) {
  const std::vector<std::pair<std::string, std::optional<uint32_t>>> cases = {
      {"__CHANNEL__:7", 7},
      {"__CHANNEL__:+7", 7},
      {"__CHANNEL__:4294967295", 4294967295u},
      {"__CHANNEL__:", std::nullopt},
      {"__CHANNEL__: 7", std::nullopt},
      {"__CHANNEL__:7a", std::nullopt},
      {"__CHANNEL__:-7", std::nullopt},
      {"__CHANNEL__:4294967296", std::nullopt},
      {"__channel__:7", std::nullopt},
  };
  for (const auto& [text, id] : cases) {
    util::Result<uint32_t> parsed = parse_channel_reference(text);
    if (id) {
      ASSERT_TRUE(parsed.ok()) << text;
      EXPECT_EQ(parsed.value(), *id);
    } else {
      ASSERT_FALSE(parsed.ok()) << text;
      EXPECT_EQ(parsed.error().message, "invalid channel value `" + text +
                                            "`, expected a string in the `__CHANNEL__:ID` format");
    }
  }
}

TEST(ChannelArgument, OpensAChannelOnTheCallingWebView) {
  FakePage page;
  ChannelDataQueue queue;
  const nlohmann::json arguments = {{"onEvent", "__CHANNEL__:12"}, {"count", 3}};
  {
    auto channel = open_channel_argument(arguments, "onEvent", "watch", page.evaluator, queue);
    ASSERT_TRUE(channel.ok()) << channel.error().message;
    EXPECT_EQ(channel.value()->callback_id(), 12u);
  }
  // The channel sent nothing before its scope closed, so the end message has index 0.
  EXPECT_EQ(page.scripts(),
            std::vector<std::string>{
                "window.__SHELL_INTERNALS__.runCallback(12, { end: true, index: 0 })"});

  auto not_a_string = open_channel_argument(arguments, "count", "watch", page.evaluator, queue);
  ASSERT_FALSE(not_a_string.ok());
  EXPECT_TRUE(
      not_a_string.error().message.starts_with("invalid args `count` for command `watch`: "))
      << not_a_string.error().message;
  auto missing = open_channel_argument(arguments, "other", "watch", page.evaluator, queue);
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().message.starts_with("invalid args `other` for command `watch`: "));
}

}  // namespace
}  // namespace quarvex::bridge
