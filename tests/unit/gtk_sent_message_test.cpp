/*
 * Evaluates small script sources into values and checks what read_sent_message makes of them. A
 * good envelope is an object with a string address and a string message, plus an optional awaited
 * flag; anything else must give no message at all. The fixture owns the script context, and each
 * read evaluates one envelope in it.
 */
#include "platform/gtk/gtk_sent_message.h"

#include <gtest/gtest.h>

#include <string>

namespace quarvex::platform {
namespace {

// Envelopes as the bridge's script world could post them, made in a script context of their own.
class SentMessageReading : public testing::Test {
 protected:
  SentMessageReading() : context_(jsc_context_new()) {}
  ~SentMessageReading() override { g_object_unref(context_); }

  // The envelope is released before the result is returned, so a SentMessage must not depend on
  // the script value it was read from.
  std::optional<SentMessage> read(const std::string& envelope_source) {
    // The length -1 tells the engine that the source ends at its NUL.
    JSCValue* envelope = jsc_context_evaluate(context_, envelope_source.c_str(), -1);
    std::optional<SentMessage> sent = read_sent_message(envelope);
    g_object_unref(envelope);
    return sent;
  }

 private:
  JSCContext* context_;
};

TEST_F(SentMessageReading, TakesTheAddressThatTheEnvelopeNamesAsTheSender) {
  struct Case {
    std::string address;
    std::string message_literal;
    std::string message;
  };
  // The escapes stay raw here and are decoded by the script engine. The last message is 2 + 3 + 1
  // + 3 = 9 bytes, and its length is given because the NUL in the middle would otherwise cut it
  // short.
  const Case cases[] = {
      {"https://editor.example.test/a?b=1#c", R"('{"cmd":"x"}')", R"({"cmd":"x"})"},
      {"quarvex://localhost/index.html", "''", ""},
      {"http://127.0.0.1:8080/", R"('\u00e9\u2028\u0000end')",
       std::string("\xC3\xA9\xE2\x80\xA8\0end", 9)},
  };
  for (const Case& sent_case : cases) {
    // The parentheses make the braces an object literal; without them the script would read a
    // block.
    const std::optional<SentMessage> sent = read("({address: '" + sent_case.address +
                                                 "', message: " + sent_case.message_literal + "})");
    ASSERT_TRUE(sent) << sent_case.address;
    EXPECT_EQ(sent->document_address, sent_case.address);
    EXPECT_EQ(sent->text, sent_case.message);
  }
}

TEST_F(SentMessageReading, AwaitsTheReplyOnlyWhenTheEnvelopeSaysTrue) {
  const struct {
    const char* awaited_literal;
    // Only the boolean true counts. Truthy values such as 1, 'true' or a Boolean object do not.
    bool awaited;
  } cases[] = {{"true", true},    {"false", false}, {"undefined", false},
               {"'true'", false}, {"1", false},     {"new Boolean(true)", false}};
  for (const auto& awaited_case : cases) {
    const std::optional<SentMessage> sent =
        read(std::string("({address: 'https://a.test/', message: 'x', awaited: ") +
             awaited_case.awaited_literal + "})");
    ASSERT_TRUE(sent) << awaited_case.awaited_literal;
    EXPECT_EQ(sent->awaited, awaited_case.awaited) << awaited_case.awaited_literal;
  }
}

TEST_F(SentMessageReading, DropsWhatNamesNoSender) {
  // A String object is not a string value, and an address must be absolute. The last three do name
  // a sender and are dropped because the message is missing or not a string.
  const char* envelopes[] = {
      R"('{"cmd":"x"}')",
      "null",
      "42",
      "['https://a.test/', 'x']",
      "({message: 'x'})",
      "({address: 42, message: 'x'})",
      "({address: new String('https://a.test/'), message: 'x'})",
      "({address: '', message: 'x'})",
      "({address: '/index.html', message: 'x'})",
      "({address: 'not an address', message: 'x'})",
      "({address: 'https://a.test/'})",
      "({address: 'https://a.test/', message: null})",
      "({address: 'https://a.test/', message: 7})",
  };
  for (const char* envelope : envelopes) {
    EXPECT_FALSE(read(envelope)) << envelope;
  }
}

}  // namespace
}  // namespace quarvex::platform
