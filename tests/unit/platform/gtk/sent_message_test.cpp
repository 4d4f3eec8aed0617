#include "platform/gtk/sent_message.h"

#include <gtest/gtest.h>

#include <string>

namespace quarvex::platform::gtk {
namespace {

constexpr char kToken[] = "0123456789abcdef0123456789abcdef";

// Envelopes as the bridge's script world could post them, made in a script context of their own.
class SentMessageReading : public testing::Test {
 protected:
  SentMessageReading() : context_(jsc_context_new()) {}
  ~SentMessageReading() override { g_object_unref(context_); }

  // Each '@' of the source stands for kToken.
  std::optional<SentMessage> read(std::string envelope_source) {
    for (size_t at = envelope_source.find('@'); at != std::string::npos;
         at = envelope_source.find('@', at)) {
      envelope_source.replace(at, 1, kToken);
    }
    JSCValue* envelope = jsc_context_evaluate(context_, envelope_source.c_str(), -1);
    std::optional<SentMessage> sent = read_sent_message(envelope);
    g_object_unref(envelope);
    return sent;
  }

 private:
  JSCContext* context_;
};

// Envelopes are written as script literals; "\n" inside them is the line feed after the address.
TEST_F(SentMessageReading, TakesTheTokenAndAddressThatTheEnvelopeNamesAsTheSender) {
  struct Case {
    std::string envelope_literal;
    std::string address;
    std::string message;
    bool awaited;
  };
  const Case cases[] = {
      {R"('a@https://editor.example.test/a?b=1#c\n{"cmd":"x"}')",
       "https://editor.example.test/a?b=1#c", R"({"cmd":"x"})", true},
      {R"('p@quarvex://localhost/index.html\n')", "quarvex://localhost/index.html", "", false},
      {R"('p@http://127.0.0.1:8080/\n\u00e9\u2028\u0000end\nmore')", "http://127.0.0.1:8080/",
       std::string("\xC3\xA9\xE2\x80\xA8\0end\nmore", 14), false},
      // The message may say anything, a line feed and an address of its own included.
      {R"('a@https://a.test/\n\na@https://b.test/\nx')", "https://a.test/",
       std::string("\na") + kToken + "https://b.test/\nx", true},
      // A long message beside the start.
      {R"(['a@https://a.test/p#r', 'x'.repeat(70000)])", "https://a.test/p#r",
       std::string(70000, 'x'), true},
      {R"(['p@quarvex://localhost/', 'a\nphttps://b.test/\n\u0000'])", "quarvex://localhost/",
       std::string("a\nphttps://b.test/\n\0", 20), false},
      // Engines leave these characters unencoded in paths, queries and fragments.
      {R"('a@http://127.0.0.1:8123/p|q?files=a|b^[0]{`}#x#y\nz')",
       "http://127.0.0.1:8123/p|q?files=a|b^[0]{`}#x#y", "z", true},
      {R"(['p@data:text/html,<p class="x">%</p>', 'z'])", R"(data:text/html,<p class="x">%</p>)",
       "z", false},
  };
  for (const Case& sent_case : cases) {
    const std::optional<SentMessage> sent = read(sent_case.envelope_literal);
    ASSERT_TRUE(sent) << sent_case.envelope_literal;
    EXPECT_EQ(sent->document_token, kToken);
    EXPECT_EQ(sent->document_address, sent_case.address);
    EXPECT_EQ(sent->text, sent_case.message);
    EXPECT_EQ(sent->awaited, sent_case.awaited);
  }
}

TEST_F(SentMessageReading, DropsWhatNamesNoSender) {
  const char* envelopes[] = {
      R"('{"cmd":"x"}')",
      "null",
      "42",
      R"(({address: 'https://a.test/', message: 'x', awaited: true}))",
      R"(new String('a@https://a.test/\nx'))",
      "''",
      R"('@https://a.test/\nx')",
      R"('x@https://a.test/\nx')",
      R"('a@https://a.test/')",
      R"('a@\nx')",
      R"('a@/index.html\nx')",
      R"('a@not an address\nx')",
      R"('a@http://a|b.test/\nx')",
      // No token, a short one, one that is not lower-case hex.
      R"('ahttps://a.test/\nx')",
      R"('a0123456789abcdef0123456789abcdehttps://a.test/\nx')",
      R"('a0123456789ABCDEF0123456789abcdefhttps://a.test/\nx')",
      R"('a0123456789abcdef0123456789abcdeghttps://a.test/\nx')",
      "[]",
      "['a@https://a.test/']",
      "['a@https://a.test/', 'x', 'y']",
      "['a@https://a.test/', 7]",
      "[7, 'x']",
      "['@https://a.test/', 'x']",
      R"(['a@https://a.test/\n', 'x'])",
      "['a@/index.html', 'x']",
  };
  for (const char* envelope : envelopes) {
    EXPECT_FALSE(read(envelope)) << envelope;
  }
}

}  // namespace
}  // namespace quarvex::platform::gtk
