/*
 * Checks how an HTTP request becomes an IPC call: first its headers and path through
 * `parse_ipc_request`, then its body through `read_ipc_body`, which needs the body kind found in
 * the first step. `post` builds a valid request with a few headers changed, `arguments_of` runs
 * both steps in that order, and `failure_of` reduces the result to a message that tables can
 * compare. The tables fix the exact messages, the order in which checks win over one another, and
 * the edges of the accepted values.
 */
#include "bridge/ipc_request.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarvex::bridge {
namespace {

using HeaderEdits = std::map<std::string, std::optional<std::string>>;

// A valid JSON call, changed by `edits`: a value replaces or adds a header, nullopt removes it.
access::HttpRequest post(const HeaderEdits& edits = {}, std::string body = "{}",
                         std::string path = "/plugin%3Awindow%7Ctitle") {
  access::HttpRequest request{.method = "POST",
                              .path = std::move(path),
                              .headers = {{"Content-Type", "application/json"},
                                          {"Shell-Invoke-Key", "abcdefghij0123456789"},
                                          {"Origin", "https://editor.quarvex.com"},
                                          {"Shell-Callback", "1"},
                                          {"Shell-Error", "2"}},
                              .body = {body.begin(), body.end()}};
  for (const auto& [name, value] : edits) {
    // An empty string is a value and stays in the request as an empty header; removing a header
    // takes nullopt.
    if (value) {
      request.headers.insert_or_assign(name, *value);
    } else {
      request.headers.erase(name);
    }
  }
  return request;
}

// The call's arguments as the protocol reads them once the headers have passed.
util::Result<access::InvokeBody> arguments_of(access::HttpRequest request) {
  // The body is taken out before the request is moved into the parser, since it could not be
  // relied on afterwards.
  std::vector<uint8_t> body = std::move(request.body);
  util::Result<IpcCall> call = parse_ipc_request(std::move(request));
  // Returning here leaves the body unread, so a header error wins over a body error: callback "x"
  // with the body "{not json" reports the callback.
  if (!call) return call.error();
  return read_ipc_body(call.value().body_kind, std::move(body));
}

// An accepted request yields a text that no expected message equals, so a refusal that fails to
// happen shows up as a plain mismatch.
std::string failure_of(access::HttpRequest request) {
  util::Result<access::InvokeBody> arguments = arguments_of(std::move(request));
  return arguments ? "(accepted)" : arguments.error().message;
}

// A request with one or more faults and the single message that must come out of it.
struct RefusalCase {
  const char* name;
  HeaderEdits edits;
  std::string body;
  std::string message;
};

// Rows with one fault fix the message; rows with two fix the order, because the message names the
// fault that is found first. A bad content type wins over a missing key, a missing key over a
// missing Origin, and a bad callback over a bad body.
TEST(IpcRequest, RefusesInTheProtocolOrderWithItsMessages) {
  // The 'z' also ends the hex escape: it is no hex digit, so the byte is 0x01 and the text has
  // three characters.
  const std::string not_a_header_string = "a\x01z";
  // "json" has no slash and is no media type, while "text/plain" is one that is not implemented;
  // the two get different messages, and the second quotes the header whole. The DEL row splits its
  // literal because the digits after \x7f would otherwise be read as part of the escape.
  const std::vector<RefusalCase> cases = {
      {"content type not a media type", {{"Content-Type", "json"}}, "{}", "unknown content type"},
      {"content type before the invoke key",
       {{"Content-Type", "json"}, {"Shell-Invoke-Key", std::nullopt}},
       "{}",
       "unknown content type"},
      {"invoke key missing",
       {{"Shell-Invoke-Key", std::nullopt}},
       "{}",
       "missing Shell-Invoke-Key header"},
      {"invoke key before Origin",
       {{"Shell-Invoke-Key", std::nullopt}, {"Origin", std::nullopt}},
       "{}",
       "missing Shell-Invoke-Key header"},
      {"invoke key not a header string",
       {{"Shell-Invoke-Key", not_a_header_string}},
       "{}",
       "Shell-Invoke-Key header value must be a string"},
      {"invoke key with DEL",
       {{"Shell-Invoke-Key",
         "abcdefghij\x7f"
         "123456789"}},
       "{}",
       "Shell-Invoke-Key header value must be a string"},
      {"Origin missing", {{"Origin", std::nullopt}}, "{}", "missing Origin header"},
      {"Origin not a header string",
       {{"Origin", not_a_header_string}},
       "{}",
       "Origin header value must be a string"},
      {"opaque Origin", {{"Origin", "null"}}, "{}", "Origin header is not a valid URL"},
      {"callback missing",
       {{"Shell-Callback", std::nullopt}},
       "{}",
       "missing Shell-Callback header"},
      {"callback not a header string",
       {{"Shell-Callback", not_a_header_string}},
       "{}",
       "Shell-Callback header value must be a string"},
      {"callback with a space",
       {{"Shell-Callback", "1 "}},
       "{}",
       "Shell-Callback header value must be a numeric string"},
      {"callback with a byte above ASCII",
       {{"Shell-Callback", "1\xc2\xa0"}},
       "{}",
       "Shell-Callback header value must be a string"},
      {"callback before a bad body",
       {{"Shell-Callback", "x"}},
       "{not json",
       "Shell-Callback header value must be a numeric string"},
      {"error missing", {{"Shell-Error", std::nullopt}}, "{}", "missing Shell-Error header"},
      {"error not a header string",
       {{"Shell-Error", not_a_header_string}},
       "{}",
       "Shell-Error header value must be a string"},
      {"media type with a parameter",
       {{"Content-Type", "application/json;charset=utf-8"}},
       "{}",
       "content type application/json;charset=utf-8 is not implemented"},
      {"media type with a parameter after a space",
       {{"Content-Type", "application/json; charset=utf-8"}},
       "{\"a\":1}",
       "content type application/json; charset=utf-8 is not implemented"},
      {"other media type",
       {{"Content-Type", "text/plain"}},
       "{}",
       "content type text/plain is not implemented"},
  };
  for (const RefusalCase& c : cases) {
    EXPECT_EQ(failure_of(post(c.edits, c.body)), c.message) << c.name;
  }
}

// One rule for every header value the bridge reads: printable ASCII with the space, and tabs.
TEST(HeaderString, IsPrintableAsciiWithTheSpaceAndTabs) {
  // The rows sit at the edges: '!' and '~' are the first and last visible ASCII characters, 0x1f
  // lies just below the space and 0x7f just above '~'. The row with a zero byte gives its length,
  // or the string would end at "a".
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"application/json; charset=utf-8", true},
      {" ", true},
      {"a\tb", true},
      {"!~", true},
      {"a\x7f", false},
      {"a\x80", false},
      {"\xc3\xa9", false},
      {"a\x1f", false},
      {"a\nb", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(access::is_header_string(value), expected) << value;
  }
}

TEST(IpcRequest, RefusesCallbackIdsThatAreNotUnsigned32BitDecimals) {
  for (const char* header : {"Shell-Callback", "Shell-Error"}) {
    // 4294967296 is 2^32, one more than 32 bits hold. A lone "+" is a sign without digits, and the
    // hex and exponent forms are refused although they denote whole numbers.
    for (const char* value : {"-1", "4294967296", "", "+", "0x1", "1e3"}) {
      EXPECT_EQ(failure_of(post({{header, value}})),
                std::string(header) + " header value must be a numeric string")
          << header << ": " << value;
    }
  }
}

// Every way a body can fail to be JSON ends in the parser's message, never in an exception.
TEST(IpcRequest, ReportsTheJsonParsersMessageForEveryBadBody) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"a\":", "parse error"},
      {"1e500", "number overflow"},
      {"[\"\xff\"]", "ill-formed UTF-8"},
      {"[\"\\ud800\"]", "surrogate"},
      {std::string(200000, '[') + std::string(200000, ']'), "nesting deeper than 128"},
  };
  for (const auto& [body, expected] : cases) {
    const std::string message = failure_of(post({}, body));
    // Looks for a fragment, since the parser's full message holds more than the part that matters
    // here.
    EXPECT_NE(message.find(expected), std::string::npos) << message;
  }
}

TEST(IpcRequest, ReadsCallbackIdsAsUnsigned32BitDecimals) {
  // A leading plus and leading zeros are accepted, and "007" is read as decimal 7. The last value
  // is 2^32 - 1, the largest that fits.
  const std::vector<std::pair<std::string, uint32_t>> accepted = {
      {"+5", 5}, {"0", 0}, {"007", 7}, {"4294967295", 4294967295u}};
  for (const auto& [text, id] : accepted) {
    util::Result<IpcCall> call = parse_ipc_request(post({{"Shell-Error", text}}));
    ASSERT_TRUE(call.ok()) << text << ": " << call.error().message;
    EXPECT_EQ(call.value().error_callback, id) << text;
    // The success id keeps the 1 that `post` gave it, so the two callback headers are not mixed
    // up.
    EXPECT_EQ(call.value().success_callback, 1u);
  }
}

// Here nullopt as `content_type` goes into the edits and so removes the header.
struct BodyCase {
  const char* name;
  std::optional<std::string> content_type;
  std::string body;
  access::InvokeBody expected;
};

TEST(IpcRequest, ReadsTheBodyByItsContentType) {
  using Bytes = std::vector<uint8_t>;
  // A content type that is absent or holds a control character selects raw bytes instead of an
  // error, even where the text would parse as JSON: "[1]" stays the three bytes '[', '1', ']'. An
  // empty body counts as an empty object under the JSON type.
  const std::vector<BodyCase> cases = {
      {"no content type keeps JSON text raw", std::nullopt, "{\"a\":1}",
       Bytes{'{', '"', 'a', '"', ':', '1', '}'}},
      {"unreadable content type counts as raw", "application/json\x01", "[1]",
       Bytes{'[', '1', ']'}},
      {"DEL makes the content type unreadable", "application/json\x7f", "[1]",
       Bytes{'[', '1', ']'}},
      {"octet-stream", "application/octet-stream", std::string("\0\xff", 2), Bytes{0, 0xff}},
      {"empty JSON is an empty object", "application/json", "", nlohmann::json::object()},
      {"JSON", "application/json", "[1,\"x\"]", nlohmann::json::array({1, "x"})},
      {"media type names ignore case", "Application/JSON", "true", nlohmann::json(true)},
  };
  for (const BodyCase& c : cases) {
    util::Result<access::InvokeBody> arguments =
        arguments_of(post({{"Content-Type", c.content_type}}, c.body));
    ASSERT_TRUE(arguments.ok()) << c.name << ": " << arguments.error().message;
    EXPECT_EQ(arguments.value(), c.expected) << c.name;
  }
}

TEST(IpcRequest, DecodesTheCommandAndKeepsEveryHeader) {
  util::Result<IpcCall> call = parse_ipc_request(
      post({{"Shell-Channel-Id", "7"}}, "{}", "/plugin%3A__SHELL_CHANNEL__%7Cfetch%FF"));
  ASSERT_TRUE(call.ok());
  const access::InvokeRequest& request = call.value().request;
  // %FF decodes to the single byte 0xff, which is not valid UTF-8, so it becomes U+FFFD, the bytes
  // EF BF BD.
  EXPECT_EQ(request.command, "plugin:__SHELL_CHANNEL__|fetch\xEF\xBF\xBD");
  EXPECT_EQ(request.url, "https://editor.quarvex.com");
  EXPECT_EQ(request.invoke_key, "abcdefghij0123456789");
  // The header was sent as "Shell-Channel-Id"; finding it in lower case shows that names are
  // matched without regard to case.
  EXPECT_EQ(access::find_header(request.headers, "shell-channel-id"), "7");
  // The five headers of `post` and the added one: those the parser has read for itself stay in the
  // request too.
  EXPECT_EQ(request.headers.size(), 6u);
}

}  // namespace
}  // namespace quarvex::bridge
