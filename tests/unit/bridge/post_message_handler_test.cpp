/*
 * Follows a posted message from its text to its reply. A handler checks the key, parses the record
 * and passes a request to the decision; the reply then returns either as a script evaluated in the
 * page or, on the awaited path, as a text handed to a callback. Large objects and raw data are
 * parked in a channel queue, and the page gets a script that fetches them by id. Replies are bound
 * to the token of the document that posted, so that a later document neither runs nor fetches
 * them. The last tests cover how JSON is written as a callback's argument.
 */
#include "bridge/post_message_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/channel_data_queue.h"
#include "bridge/document_token.h"
#include "bridge/post_message_reply.h"
#include "bridge/reply_scripts.h"
#include "bridge_test_support.h"

namespace quarvex::bridge {
namespace {

using testing::FakePage;

constexpr char kEditorPage[] = "https://editor.quarvex.com/files/1";

// A JSON object of exactly `size` bytes.
std::string json_object_of_size(size_t size) {
  // The frame around the filler takes 8 bytes, six in front and two behind, so 9000 gives 8992
  // times 'x'. `size` must be at least 8, or the unsigned subtraction wraps around.
  return "{\"a\":\"" + std::string(size - 8, 'x') + "\"}";
}

// "[{},{},...]": text that grows about thirtyfold into values.
std::string many_empty_objects(size_t count) {
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
  return text + "]";
}

// Gives the expected text of a reply script: id 1 with "7" becomes
// "window.__SHELL_INTERNALS__.runCallback(1, 7)".
std::string run_callback(uint32_t id, std::string_view argument) {
  return "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(id) + ", " +
         std::string(argument) + ")";
}

// Holds the page, the channel queue and the key gate for one test, while each call to `handle`
// builds a new handler on them. Parked data and scripts therefore add up over several calls within
// a test.
class PostMessageTest : public ::testing::Test {
 protected:
  // The requests that reach the decision; the scripts are in `page`.
  std::vector<access::InvokeRequest> handle(std::string_view message,
                                            std::string_view address = kEditorPage) {
    std::vector<access::InvokeRequest> decided;
    PostMessageHandler handler(page.evaluator, queue, keys, [&](access::InvokeRequest request) {
      decided.push_back(std::move(request));
    });
    handler.handle(message, address);
    return decided;
  }

  void reply(access::InvokeResponse response,
             PostMessageReplyTarget target = {.success_callback = 1, .error_callback = 2}) {
    // Goes straight to the reply step without a message or a decision, so a test can choose the
    // target's flags itself.
    reply_by_script(page.evaluator, queue, target, std::move(response));
  }

  FakePage page;
  ChannelDataQueue queue;
  testing::ReportingKeyGate key_gate{"key"};
  // A reference into `key_gate`, which has to be declared before it.
  const access::InvokeKeyGate& keys = key_gate.gate;
};

TEST_F(PostMessageTest, BuildsTheInvokeRequestFromTheRecord) {
  std::vector<access::InvokeRequest> decided =
      handle(R"({"cmd":"plugin:window|title","callback":1,"error":2,"payload":{"x":[1]},)"
             R"("options":{"headers":{"Shell-Channel-Id":"3"},"customProtocolIpcBlocked":true},)"
             R"("__SHELL_INVOKE_KEY__":"key"})");
  ASSERT_EQ(decided.size(), 1u);
  const access::InvokeRequest& request = decided[0];
  EXPECT_EQ(request.command, "plugin:window|title");
  // The request's address is the one passed in by the caller, and its label is that of the fake
  // web view; neither is taken from the record.
  EXPECT_EQ(request.url, kEditorPage);
  EXPECT_EQ(request.invoke_key, "key");
  EXPECT_EQ(request.webview_label, "main");
  // The nested braces build the object {"x":[1]}, the record's payload.
  EXPECT_EQ(request.body, access::InvokeBody(nlohmann::json{{"x", {1}}}));
  EXPECT_EQ(access::find_header(request.headers, "shell-channel-id"), "3");
}

// A route in the fragment, and characters engines leave unencoded in a document's address.
TEST_F(PostMessageTest, TakesDocumentAddressesAsTheEngineWritesThem) {
  // The first '#' starts the fragment and stays. In the second address the '|' of the query
  // becomes %7C, and the further '#' inside the fragment becomes %23.
  const std::pair<std::string, std::string> cases[] = {
      {"https://editor.quarvex.com/#/files/1", "https://editor.quarvex.com/#/files/1"},
      {"https://editor.quarvex.com/?files=a|b#c#d",
       "https://editor.quarvex.com/?files=a%7Cb#c%23d"},
  };
  for (const auto& [address, read] : cases) {
    std::vector<access::InvokeRequest> decided = handle(
        R"({"cmd":"plugin:window|title","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"key"})",
        address);
    ASSERT_EQ(decided.size(), 1u) << address;
    EXPECT_EQ(decided[0].url, read);
  }
}

TEST_F(PostMessageTest, WritesARecordThatDoesNotParseToTheConsole) {
  // Each record carries the right key, and that is why its error is reported at all. The last
  // payload opens a million arrays and is refused for its depth.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"__SHELL_INVOKE_KEY__":"key","cmd":)", "JSON error: [json.exception.parse_error"},
      {R"({"callback":1,"error":2,"__SHELL_INVOKE_KEY__":"key"})",
       "JSON error: missing field `cmd`"},
      {R"({"cmd":"c","callback":-1,"error":2,"__SHELL_INVOKE_KEY__":"key"})",
       "JSON error: invalid type for field `callback`"},
      {R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"key","options":{"headers":{"a":1}}})",
       "JSON error: invalid type for field `headers`"},
      {R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"key","payload":1e999})",
       "JSON error: [json.exception.out_of_range.406] number overflow"},
      {R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"key","payload":)" +
           std::string(1000000, '['),
       "JSON error: JSON nesting deeper than 128 levels"},
  };
  for (const auto& [message, start] : cases) {
    // The fake page collects scripts over all rows, so it is emptied to make the count of one hold
    // for each message.
    page.webview->scripts.clear();
    EXPECT_TRUE(handle(message).empty()) << message;
    ASSERT_EQ(page.scripts().size(), 1u) << message;
    EXPECT_TRUE(page.scripts()[0].starts_with("console.error(\"" + start)) << page.scripts()[0];
  }
}

// The record is read only for its key until the key is found right: what follows in it, valid or
// not, draws no answer, and the page's values are never built.
TEST_F(PostMessageTest, DropsARecordWithoutTheRightKeyUnbuilt) {
  // The wrong key "kez" differs from "key" in its last letter. A key inside an array or inside the
  // payload does not count; it has to be a string member of the record itself. Several messages
  // are also broken in other ways, which must not bring out an error.
  for (const std::string& message : {
           std::string(R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"kez"})"),
           std::string(R"({"callback":1,"error":2,"__SHELL_INVOKE_KEY__":"kez"})"),
           std::string(R"({"cmd":"c","callback":1,"error":2})"),
           std::string(R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":["key"]})"),
           std::string(
               R"({"cmd":"c","callback":1,"error":2,"payload":{"__SHELL_INVOKE_KEY__":"key"}})"),
           R"({"cmd":"c","callback":"x","__SHELL_INVOKE_KEY__":"no","payload":)" +
               many_empty_objects(100000) + "}",
           std::string(R"({"__SHELL_INVOKE_KEY__":"kez","cmd":)"),
           std::string("not even JSON"),
       }) {
    // Failure output is cut to 80 characters because one of the messages is more than 300,000
    // bytes long.
    const std::string shown = message.substr(0, 80);
    // Emptied for each message, so that the check below sees a report made for this one.
    key_gate.drops.str("");
    EXPECT_TRUE(handle(message).empty()) << shown;
    EXPECT_TRUE(page.scripts().empty()) << shown;
    EXPECT_NE(key_gate.drops.str(), "") << shown;
  }
}

TEST_F(PostMessageTest, DropsMessagesForAWebViewThatIsGone) {
  page.webview->alive = false;
  EXPECT_TRUE(handle("not even JSON").empty());
  page.webview->alive = true;
  EXPECT_TRUE(page.scripts().empty());
}

// A response, the state of the page it is sent to, and the exact script expected.
struct ReplyCase {
  const char* name;
  access::InvokeResponse response;
  PostMessageReplyTarget target;
  std::string script;
};

TEST_F(PostMessageTest, RepliesWithRunCallbackScripts) {
  // Three kinds of target: one that may be told to fetch from a channel, one whose custom protocol
  // is blocked, and one that is itself the answer to a channel fetch. For the last two the data
  // has to be written into the script, as a further fetch cannot deliver it.
  const PostMessageReplyTarget open{.success_callback = 1, .error_callback = 2};
  PostMessageReplyTarget blocked = open;
  blocked.custom_protocol_ipc_blocked = true;
  PostMessageReplyTarget fetch = open;
  fetch.is_channel_fetch = true;
  // Large enough to be parked for an open target, yet below the 10240 bytes above which an object
  // is written as JSON.parse.
  const std::string mid_object = json_object_of_size(9000);
  const std::string large_object = json_object_of_size(10241);
  // Small raw data for an open target becomes an ArrayBuffer, while the other two targets get a
  // plain array of numbers. The long string is over 20,000 bytes and still stays a literal, so the
  // JSON.parse form is not chosen by length alone.
  const std::vector<ReplyCase> cases = {
      {"failure", access::InvokeFailure{"Command x not allowed by ACL"}, open,
       run_callback(2, "\"Command x not allowed by ACL\"")},
      {"string", access::InvokeSuccess{"\"text\""}, open, run_callback(1, "\"text\"")},
      {"long string stays a literal", access::InvokeSuccess{'"' + std::string(20000, 'y') + '"'},
       blocked, run_callback(1, '"' + std::string(20000, 'y') + '"')},
      {"number", access::InvokeSuccess{"42"}, open, run_callback(1, "42")},
      {"small object through a channel", access::InvokeSuccess{"{\"a\":1}"}, open,
       run_callback(1, "{\"a\":1}")},
      {"object once blocked", access::InvokeSuccess{mid_object}, blocked,
       run_callback(1, mid_object)},
      {"object fetched from a channel", access::InvokeSuccess{mid_object}, fetch,
       run_callback(1, mid_object)},
      {"large object once blocked", access::InvokeSuccess{large_object}, blocked,
       run_callback(1, "JSON.parse('" + large_object + "')")},
      {"raw through a channel", access::InvokeRawSuccess{{1, 2}}, open,
       run_callback(1, "new Uint8Array([1,2]).buffer")},
      {"raw once blocked", access::InvokeRawSuccess{{1, 2}}, blocked, run_callback(1, "[1,2]")},
      {"raw fetched from a channel", access::InvokeRawSuccess{{3}}, fetch, run_callback(1, "[3]")},
  };
  for (const ReplyCase& c : cases) {
    page.webview->scripts.clear();
    reply(c.response, c.target);
    ASSERT_EQ(page.scripts().size(), 1u) << c.name;
    EXPECT_EQ(page.scripts()[0], c.script) << c.name;
  }
}

TEST(DocumentToken, ReadsOnlyALowerCaseHexTokenInFrontOfAMessage) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  const std::string posted = token + "{\"cmd\":1}";
  const std::optional<TokenedMessage> read = read_tokened_message(posted);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->document_token, token);
  EXPECT_EQ(read->text, "{\"cmd\":1}");
  // A message that is a token and nothing more is still accepted, with empty text behind the
  // token.
  EXPECT_EQ(read_tokened_message(token).value().text, "");
  // Refused are texts without a token, one of 31 digits, one with upper-case digits, one whose
  // sixteenth character is 'g', and one where other text stands before the token.
  for (const std::string& untokened :
       {std::string(), std::string("{\"cmd\":1}"), token.substr(1),
        "0123456789ABCDEF" + token.substr(16), "0123456789abcdeg" + token.substr(16),
        "'); alert(1); ('" + token}) {
    EXPECT_FALSE(read_tokened_message(untokened).has_value()) << untokened;
  }
}

// A reply that the web view evaluates after a navigation must not run in the next document, nor
// may the next document fetch what was parked for the one that posted.
TEST_F(PostMessageTest, BindsEveryReplyToTheDocumentThatPosted) {
  const std::string token = "00112233445566778899aabbccddeeff";
  const std::string next_token = "ffeeddccbbaa99887766554433221100";
  std::vector<access::InvokeRequest> decided;
  PostMessageHandler handler(page.evaluator, queue, keys, [&](access::InvokeRequest request) {
    decided.push_back(std::move(request));
  });
  const std::string record = R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"key"})";
  // One call for each kind of reply: a failure, a value written into the script, and an object
  // that is parked.
  for (int call = 0; call < 3; ++call) handler.handle(record, kEditorPage, token);
  ASSERT_EQ(decided.size(), 3u);
  EXPECT_EQ(decided[0].document_token, token) << "what the call leaves belongs to the document";
  decided[0].reply(access::InvokeFailure{"refused"});
  decided[1].reply(access::InvokeSuccess{"7"});
  // At 9000 bytes the object is parked, and being the first one in the queue it gets id 0, which
  // the `take` calls below ask for.
  decided[2].reply(access::InvokeSuccess{json_object_of_size(9000)});
  const std::vector<std::string> expected = {
      document_bound_script(token, run_callback(2, "\"refused\"")),
      document_bound_script(token, run_callback(1, "7"))};
  ASSERT_EQ(page.scripts().size(), 3u);
  EXPECT_EQ(page.scripts()[0], expected[0]);
  EXPECT_EQ(page.scripts()[1], expected[1]);
  EXPECT_TRUE(page.scripts()[2].starts_with("window.__SHELL_DOCUMENT_REPLY__('" + token + "', "))
      << "the channel-fetch script too";
  // The wrong document asks first. Its refused attempt must leave the entry in place, or the
  // rightful `take` after it would fail.
  EXPECT_FALSE(queue.take(0, {"main", next_token}).ok());
  EXPECT_TRUE(queue.take(0, {"main", token}).ok());
  // The key is right and the record breaks off, so the parser's message is sent to the console of
  // this document.
  handler.handle(R"({"__SHELL_INVOKE_KEY__":"key","unread)", kEditorPage, token);
  ASSERT_EQ(page.scripts().size(), 4u);
  EXPECT_TRUE(page.scripts()[3].starts_with("window.__SHELL_DOCUMENT_REPLY__('" + token + "', "))
      << "the parse error quotes the text, so it goes to the same document";
  // Spells the wrapper out in full, because the expected scripts above were built with
  // `document_bound_script` itself and could not show a change in it.
  EXPECT_EQ(expected[1], "window.__SHELL_DOCUMENT_REPLY__('" + token +
                             "', () => {\nwindow.__SHELL_INTERNALS__.runCallback(1, 7)\n})");
}

TEST_F(PostMessageTest, ParksLargeObjectsAndRawDataForTheChannelFetch) {
  const std::string mid_object = json_object_of_size(9000);
  reply(access::InvokeSuccess{mid_object});
  reply(access::InvokeRawSuccess{std::vector<uint8_t>(2000, 7)});
  ASSERT_EQ(page.scripts().size(), 2u);
  // Ids count up from 0 in the order of parking, so here script number `id` names that same id in
  // its fetch header.
  for (uint32_t id : {0u, 1u}) {
    EXPECT_NE(page.scripts()[id].find("\"Shell-Channel-Id\": \"" + std::to_string(id) + "\""),
              std::string::npos)
        << page.scripts()[id];
  }
  util::Result<ChannelData> json = queue.take(0, {"main", ""});
  ASSERT_TRUE(json.ok());
  // The parked JSON is the same text that was passed in, not a parsed and rewritten copy.
  EXPECT_EQ(std::get<access::InvokeSuccess>(json.value()).json, mid_object);
  EXPECT_TRUE(queue.take(1, {"main", ""}).ok());
}

// The awaited path answers through the engine's reply and evaluates no script but the parser's
// error line.
class AwaitedMessageTest : public PostMessageTest {
 protected:
  static constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
  std::vector<std::string> answers;

  std::vector<access::InvokeRequest> handle_awaited(std::string_view message,
                                                    std::string_view address = kEditorPage) {
    std::vector<access::InvokeRequest> decided;
    // The handler ends with this function while the requests are returned to the test, which
    // replies to them later. A reply must therefore work without the handler that made the
    // request.
    PostMessageHandler handler(page.evaluator, queue, keys, [&](access::InvokeRequest request) {
      decided.push_back(std::move(request));
    });
    handler.handle_awaited(message, address, kToken,
                           [this](std::string text) { answers.push_back(std::move(text)); });
    return decided;
  }
};

// The ids 7 and 8 differ, so the number in an answer shows which of the two callbacks was chosen.
constexpr char kAwaitedRecord[] =
    R"({"cmd":"plugin:app|version","callback":7,"error":8,"__SHELL_INVOKE_KEY__":"key"})";

TEST_F(AwaitedMessageTest, AnswersEachOutcomeWithItsReplyTextOnce) {
  // An answer is a letter, the callback id, a space and the data. 's' marks a JSON string without
  // escapes, 'j' other JSON, and 'b' raw bytes in base64: 0, 255 and 'a' are 00 FF 61 and give
  // "AP9h". A string that contains a backslash goes as 'j', while unescaped UTF-8, even U+2028,
  // may stay under 's'.
  const std::vector<std::pair<access::InvokeResponse, std::string>> cases = {
      {access::InvokeSuccess{R"({"a":"\u2028"})"}, R"(j7 {"a":"\u2028"})"},
      {access::InvokeSuccess{R"("0.1.0")"}, R"(s7 "0.1.0")"},
      {access::InvokeSuccess{"\"caf\xc3\xa9 \xe2\x80\xa8\""}, "s7 \"caf\xc3\xa9 \xe2\x80\xa8\""},
      {access::InvokeSuccess{R"("a\"b")"}, R"(j7 "a\"b")"},
      {access::InvokeSuccess{R"("")"}, R"(s7 "")"},
      {access::InvokeSuccess{"7"}, "j7 7"},
      {access::InvokeFailure{"Command x not allowed by ACL"},
       R"(j8 "Command x not allowed by ACL")"},
      {access::InvokeRawSuccess{{0, 255, 'a'}}, "b7 AP9h"},
      {access::InvokeRawSuccess{{}}, "b7 "},
  };
  for (const auto& [response, text] : cases) {
    answers.clear();
    std::vector<access::InvokeRequest> decided = handle_awaited(kAwaitedRecord);
    ASSERT_EQ(decided.size(), 1u);
    EXPECT_EQ(decided[0].document_token, kToken);
    // The answer has to wait for the reply; reaching the decision does not produce one.
    EXPECT_TRUE(answers.empty());
    decided[0].reply(response);
    // Destroys the request after its reply. The list must still hold a single answer, so letting
    // go of a request that was answered adds no second one.
    decided.clear();
    EXPECT_EQ(answers, std::vector<std::string>{text});
  }
  EXPECT_TRUE(page.scripts().empty());
}

// Without the right key the callback is not called at all, not even with the empty answer that a
// broken record gets in the next test.
TEST_F(AwaitedMessageTest, LeavesAMessageWithoutTheRightKeyUnanswered) {
  EXPECT_TRUE(handle_awaited(R"({"cmd":"c","callback":1,"error":2})").empty());
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(page.scripts().empty());
}

TEST_F(AwaitedMessageTest, EndsTheWaitOfWhatCannotBeDecided) {
  // The record has the right key but breaks off before it names a callback, so there is no id to
  // answer to. The empty text ends the page's wait.
  EXPECT_TRUE(handle_awaited(R"({"__SHELL_INVOKE_KEY__":"key","cmd":)").empty());
  EXPECT_EQ(answers, std::vector<std::string>{""});
  ASSERT_EQ(page.scripts().size(), 1u) << "the parse error goes to the console";
  EXPECT_TRUE(page.scripts()[0].starts_with("window.__SHELL_DOCUMENT_REPLY__('" +
                                            std::string(kToken) + "', "))
      << "of the document that posted the text, which the parser's message quotes";

  answers.clear();
  // Here the record itself is sound and its error id is known, so the failure goes to callback 8
  // as an ordinary answer and not as an empty one.
  EXPECT_TRUE(handle_awaited(kAwaitedRecord, "not an address").empty());
  EXPECT_EQ(answers, std::vector<std::string>{R"(j8 "the document address is not a valid URL")"});
}

TEST(CallbackArgument, SwitchesToJsonParseAbove10240Bytes) {
  // 10240 bytes is the last size written as plain JSON; one byte more switches to the JSON.parse
  // form.
  const std::string at_threshold = json_object_of_size(10240);
  EXPECT_EQ(callback_argument(at_threshold), at_threshold);
  const std::string above = json_object_of_size(10241);
  EXPECT_EQ(callback_argument(above), "JSON.parse('" + above + "')");
  // 10242 bytes, nearly all of them blanks: the length of the text decides, not how much it holds,
  // and arrays follow the same rule as objects.
  const std::string array = "[" + std::string(10240, ' ') + "]";
  EXPECT_TRUE(callback_argument(array).starts_with("JSON.parse('["));
}

TEST(CallbackArgument, EscapesWhatASingleQuotedLiteralCannotHold) {
  // Brings the text over 10240 bytes, since shorter JSON is not quoted and would need no escapes.
  const std::string padding(10300, ' ');
  // The single quote gets a backslash, each of the two backslashes is doubled to make four, and
  // U+2028, U+2029, CR and LF become escapes. Double quotes stay as they are inside the
  // single-quoted literal.
  const std::string json = "{\"q\":\"it's \\\\ \xE2\x80\xA8 \xE2\x80\xA9\",\r\n" + padding + "}";
  EXPECT_EQ(callback_argument(json),
            "JSON.parse('{\"q\":\"it\\'s \\\\\\\\ \\u2028 \\u2029\",\\r\\n" + padding + "}')");
}

TEST(CallbackArgument, KeepsTheTextWhenTheJsonParseFormWouldBeTooLong) {
  const std::string json = json_object_of_size(10300);
  // The wrapper adds 14 bytes and the filler needs no escapes, so the form has 10314. It must be
  // shorter than the limit: with 10314 the plain text is kept, and with 10315 the form is used.
  const size_t form_size = json.size() + std::string_view("JSON.parse('')").size();
  EXPECT_EQ(callback_argument(json, form_size), json);
  EXPECT_EQ(callback_argument(json, form_size + 1), "JSON.parse('" + json + "')");
}

}  // namespace
}  // namespace quarvex::bridge
