/*
 * Sends HTTP requests through an IpcProtocol wired to a fake web view, a main thread whose work is
 * queued by hand, and a decision callback that records what reaches it. A request passes checks of
 * its method, web view, headers, key and document token before its body is read and the decision
 * sees it. The decision's reply comes back through the main thread's queue, so a response exists
 * only after that queue has run. The harness runs it inside `handle`, and an empty result there
 * means that the protocol stayed silent, which differs from an error response.
 */
#include "bridge/ipc_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/ipc_reply.h"
#include "bridge_test_support.h"

namespace quarvex::bridge {
namespace {

using testing::FakeWebView;
using testing::MainThread;

constexpr char kKey[] = "abcdefghij0123456789";
constexpr char kToken[] = "00112233445566778899aabbccddeeff";

// The baseline that passes the checks; tests break one part of it, so a refusal can be traced to
// that part. The path is percent-encoded, with %3A for ':' and %7C for '|', and reaches the
// decision as "plugin:window|title".
access::HttpRequest valid_post() {
  return {.method = "POST",
          .path = "/plugin%3Awindow%7Ctitle",
          .headers = {{"Content-Type", "application/json"},
                      {"Shell-Invoke-Key", kKey},
                      {"Shell-Document-Token", kToken},
                      {"Origin", "https://editor.quarvex.com"},
                      {"Shell-Callback", "1"},
                      {"Shell-Error", "2"}},
          .body = {}};
}

std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The protocol of one web view whose decision answers every request with `answer`, or never.
class ProtocolHarness {
 public:
  // With no `answer`, the decision lets the request go out of scope without calling `reply`, which
  // is how the tests model a dropped request. The lambda keeps `this`, since it writes to the
  // harness's own vectors.
  explicit ProtocolHarness(std::optional<access::InvokeResponse> answer = std::nullopt)
      : protocol_(webview, main_thread.poster(), keys,
                  [this, answer](access::InvokeRequest request) {
                    // Both labels go into one string so that a mix-up shows: the fake web view is
                    // "editor" in window "main", giving "plugin:window|title from editor in main".
                    decided.push_back(request.command + " from " + request.webview_label + " in " +
                                      request.window_label);
                    document_tokens.push_back(request.document_token);
                    if (answer) request.reply(*answer);
                  }) {}

  // The response, if the request got one by the time the main thread is idle.
  std::optional<access::HttpResponse> handle(access::HttpRequest request) {
    std::optional<access::HttpResponse> response;
    // The callback writes to a local variable, so the queue has to run before this function
    // returns. Without `run_pending` a reply would still be waiting and look like no response.
    protocol_.handle(std::move(request), [&](access::HttpResponse r) { response = std::move(r); });
    main_thread.run_pending();
    return response;
  }

  // The response, if any, to a request whose body the protocol reads through `read_body`.
  std::optional<access::HttpResponse> handle(access::HttpRequest request,
                                             const HttpBodyReader& read_body) {
    std::optional<access::HttpResponse> response;
    protocol_.handle(std::move(request), read_body,
                     [&](access::HttpResponse r) { response = std::move(r); });
    main_thread.run_pending();
    return response;
  }

  // The members down to `keys` must stay above `protocol_`: members are initialized in declaration
  // order, and the protocol's constructor takes the poster, the web view and the key gate from
  // them.
  MainThread main_thread;
  std::shared_ptr<FakeWebView> webview = std::make_shared<FakeWebView>("editor", "main");
  std::vector<std::string> decided;
  std::vector<std::string> document_tokens;
  testing::ReportingKeyGate key_gate{kKey};
  // Refers into `key_gate`, so it has to be declared after it. Tests read the gate's `drops` to
  // see whether a refusal was reported.
  const access::InvokeKeyGate& keys = key_gate.gate;

 private:
  IpcProtocol protocol_;
};

void expect_access_control(const access::HttpResponse& response) {
  EXPECT_EQ(access::find_header(response.headers, "Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(access::find_header(response.headers, "Access-Control-Expose-Headers"),
            "Shell-Response");
}

// Checks a failure of the protocol itself, as opposed to a command that was decided and failed.
// The missing Shell-Response header tells the two apart. ASSERT_TRUE returns from this helper
// alone, so the calling test runs on after it.
void expect_plain_failure(const std::optional<access::HttpResponse>& response, int status,
                          std::string_view message) {
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, status);
  EXPECT_EQ(access::find_header(response->headers, "Content-Type"), "text/plain");
  EXPECT_FALSE(access::find_header(response->headers, "Shell-Response"));
  EXPECT_EQ(text_of(response->body), message);
  expect_access_control(*response);
}

TEST(IpcProtocol, AnswersOptionsForAnyPath) {
  ProtocolHarness harness;
  std::optional<access::HttpResponse> response =
      harness.handle({.method = "OPTIONS", .path = "/anything/at/all", .headers = {}, .body = {}});
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(access::find_header(response->headers, "Access-Control-Allow-Headers"), "*");
  EXPECT_EQ(access::find_header(response->headers, "Access-Control-Max-Age"), "7200");
  EXPECT_TRUE(response->body.empty());
  expect_access_control(*response);
  EXPECT_TRUE(harness.decided.empty());
}

TEST(IpcProtocol, RefusesOtherMethodsBeforeLookingAtTheWebView) {
  ProtocolHarness harness;
  // The web view is gone as well, which alone would give status 500. Getting 405 shows that the
  // method is checked first.
  harness.webview->alive = false;
  access::HttpRequest get = valid_post();
  get.method = "GET";
  expect_plain_failure(harness.handle(std::move(get)), 405, "only POST and OPTIONS are allowed");
}

TEST(IpcProtocol, RefusesAPostForAWebViewThatIsGone) {
  ProtocolHarness harness;
  harness.webview->alive = false;
  expect_plain_failure(harness.handle(valid_post()), 500, "failed to acquire webview reference");
  EXPECT_TRUE(harness.decided.empty());
}

TEST(IpcProtocol, AnswersAnInvalidRequestWithItsMessage) {
  ProtocolHarness harness;
  access::HttpRequest request = valid_post();
  request.headers.erase("Origin");
  expect_plain_failure(harness.handle(std::move(request)), 500, "missing Origin header");
  EXPECT_TRUE(harness.decided.empty());
}

// One answer of the decision and the response it must turn into; `outcome` is the expected
// Shell-Response header.
struct OutcomeCase {
  const char* name;
  access::InvokeResponse answer;
  std::string content_type;
  std::string outcome;
  std::string body;
};

// A command that fails still gets status 200; the page learns of the failure from the
// Shell-Response value "error". Other statuses are left to failures of the protocol, as in
// `expect_plain_failure`.
TEST(IpcProtocol, RepliesToEveryOutcomeWithStatus200) {
  // The raw case passes its length of 3 explicitly, because a string built from the literal alone
  // would end at the leading zero byte. The refusal's message comes back as a JSON string, with
  // its quotes.
  const std::vector<OutcomeCase> cases = {
      {"JSON success", access::InvokeSuccess{"{\"a\":1}"}, "application/json", "ok", "{\"a\":1}"},
      {"raw success", access::InvokeRawSuccess{{0, 1, 255}}, "application/octet-stream", "ok",
       std::string("\0\1\xff", 3)},
      {"refusal", access::InvokeFailure{"Command plugin:window|title not allowed by ACL"},
       "application/json", "error", "\"Command plugin:window|title not allowed by ACL\""},
  };
  for (const OutcomeCase& c : cases) {
    ProtocolHarness harness(c.answer);
    std::optional<access::HttpResponse> response = harness.handle(valid_post());
    ASSERT_TRUE(response) << c.name;
    EXPECT_EQ(response->status, 200) << c.name;
    EXPECT_EQ(access::find_header(response->headers, "Content-Type"), c.content_type) << c.name;
    EXPECT_EQ(access::find_header(response->headers, "Shell-Response"), c.outcome) << c.name;
    EXPECT_EQ(text_of(response->body), c.body) << c.name;
    expect_access_control(*response);
    EXPECT_EQ(harness.decided, std::vector<std::string>{"plugin:window|title from editor in main"});
  }
}

TEST(IpcProtocol, RepliesOnTheMainThreadAndNotAtAllOnceTheWebViewIsGone) {
  for (bool alive_at_reply : {true, false}) {
    ProtocolHarness harness;
    int responses = 0;
    // A second protocol on the harness's web view and main thread. `harness.handle` would run the
    // queue at once and leave no moment between the reply and its delivery in which to change
    // `alive`.
    IpcProtocol protocol(
        harness.webview, harness.main_thread.poster(), harness.keys,
        [](access::InvokeRequest request) { request.reply(access::InvokeSuccess{"null"}); });
    protocol.handle(valid_post(), [&](access::HttpResponse) { ++responses; });
    EXPECT_EQ(responses, 0) << "the reply waits for the main thread";
    // Changed after the decision has replied but before the queue runs, so the web view's state at
    // delivery is what counts, not its state when the request came in.
    harness.webview->alive = alive_at_reply;
    harness.main_thread.run_pending();
    EXPECT_EQ(responses, alive_at_reply ? 1 : 0);
  }
}

TEST(IpcProtocol, LeavesARequestThatTheDecisionDropsWithoutResponse) {
  ProtocolHarness harness;
  EXPECT_FALSE(harness.handle(valid_post()));
  EXPECT_EQ(harness.decided.size(), 1u);
}

util::Result<std::vector<uint8_t>> bytes_of(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A page without the key must cost the shell nothing: its body, however large, is not even read,
// and a body that is no JSON cannot draw an answer out of the shell either.
TEST(IpcProtocol, ReadsNoBodyOfARequestWithoutTheRightKey) {
  // One body is valid JSON and the other is not; both must end the same way, because neither is
  // looked at.
  for (const char* body : {"[{}, {}]", "{not json"}) {
    // The first key has the right length and differs in its last character alone; the second is
    // empty.
    for (std::optional<std::string> key :
         {std::optional<std::string>("abcdefghij012345678X"), std::optional<std::string>("")}) {
      ProtocolHarness harness;
      access::HttpRequest request = valid_post();
      request.headers.insert_or_assign("Shell-Invoke-Key", *key);
      int reads = 0;
      // The harness has no answer set, so silence by itself proves little here; `reads`, `decided`
      // and the reported drop show where the request stopped.
      EXPECT_FALSE(harness.handle(std::move(request), [&] {
        ++reads;
        return bytes_of(body);
      })) << body;
      EXPECT_EQ(reads, 0) << body;
      EXPECT_TRUE(harness.decided.empty()) << body;
      EXPECT_NE(harness.key_gate.drops.str(), "") << "the drop is reported";
    }
  }
}

// What a call leaves in the shell belongs to the document that made it, so a call that names no
// document by its token goes no further than one without the key.
TEST(IpcProtocol, DropsACallThatNamesNoDocumentAndPassesOnTheTokenOfOneThatDoes) {
  const std::string token = kToken;
  // In order: no header, an empty one, 31 characters, upper-case hex digits, 33 characters, and
  // text that would close a quoted script literal. The token has to match the form of 32
  // lower-case hex digits exactly.
  for (const std::optional<std::string>& named :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(token.substr(1)),
        std::optional<std::string>("00112233445566778899AABBCCDDEEFF"),
        std::optional<std::string>(token + "0"), std::optional<std::string>("'); alert(1); ('")}) {
    // This decision would answer, so a missing response means that the request was dropped before
    // it.
    ProtocolHarness harness(access::InvokeSuccess{"null"});
    access::HttpRequest request = valid_post();
    if (named) {
      request.headers.insert_or_assign("Shell-Document-Token", *named);
    } else {
      request.headers.erase("Shell-Document-Token");
    }
    int reads = 0;
    EXPECT_FALSE(harness.handle(std::move(request), [&] {
      ++reads;
      return bytes_of("{}");
    })) << named.value_or("(absent)");
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(harness.decided.empty());
  }
  // The counterpart: the same harness setup with the token intact gets its response, and the
  // decision receives the token unchanged.
  ProtocolHarness harness(access::InvokeSuccess{"null"});
  EXPECT_TRUE(harness.handle(valid_post()));
  EXPECT_EQ(harness.document_tokens, std::vector<std::string>{token});
}

TEST(IpcProtocol, ReadsTheBodyOfARequestWithTheKeyOnceAfterItsHeaders) {
  ProtocolHarness harness(access::InvokeSuccess{"null"});
  int reads = 0;
  // Shared by the next two requests, so `reads` is a running total: 1 after the first, and still 1
  // after the one with the bad callback header.
  const auto read_body = [&] {
    ++reads;
    return bytes_of("{not json");
  };
  std::optional<access::HttpResponse> response = harness.handle(valid_post(), read_body);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 500);
  EXPECT_NE(text_of(response->body).find("parse error"), std::string::npos);
  EXPECT_EQ(reads, 1);

  access::HttpRequest bad_callback = valid_post();
  bad_callback.headers.insert_or_assign("Shell-Callback", "x");
  EXPECT_TRUE(harness.handle(std::move(bad_callback), read_body));
  EXPECT_EQ(reads, 1) << "a request refused for its headers is not read either";
  EXPECT_TRUE(harness.decided.empty());

  // An error from the reader itself becomes the response's message, in the same plain form as a
  // header failure.
  expect_plain_failure(harness.handle(valid_post(),
                                      [] {
                                        return util::Result<std::vector<uint8_t>>(
                                            util::Error{"the web engine supplied no body"});
                                      }),
                       500, "the web engine supplied no body");
  EXPECT_TRUE(harness.decided.empty());
}

}  // namespace
}  // namespace quarvex::bridge
