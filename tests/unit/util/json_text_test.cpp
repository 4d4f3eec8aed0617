/*
 * Checks that parse_json limits nesting and reports failures as messages in its Result, and that
 * to_json_text always has valid UTF-8 to write.
 */
#include "util/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quarvex::util {
namespace {

std::string nested_arrays(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ParseJson, AcceptsNestingUpToTheLimit) {
  const std::string deepest = nested_arrays(kMaxJsonDepth);
  // The object counts as a level too, so only kMaxJsonDepth - 1 arrays fit inside it.
  Result<nlohmann::json> parsed = parse_json("{\"a\":" + nested_arrays(kMaxJsonDepth - 1) + "}");
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_TRUE(parse_json(deepest));
  EXPECT_EQ(to_json_text(parse_json(deepest).value()), deepest);
}

TEST(ParseJson, FailsWithAMessageInsteadOfThrowing) {
  // A million levels must give the same error as one level too many, not exhaust the stack.
  const struct {
    std::string text;
    std::string message_part;
  } cases[] = {
      {"", "parse error"},
      {"{\"a\":1} x", "parse error"},
      {"-1e999", "number overflow"},
      {"\"\xc3\x28\"", "ill-formed UTF-8"},
      {"\"\\udc00\"", "surrogate"},
      {nested_arrays(kMaxJsonDepth + 1), "JSON nesting deeper than 128 levels"},
      {"{\"a\":" + nested_arrays(kMaxJsonDepth) + "}", "JSON nesting deeper than 128 levels"},
      {nested_arrays(1000000), "JSON nesting deeper than 128 levels"},
  };
  for (const auto& c : cases) {
    Result<nlohmann::json> parsed = parse_json(c.text);
    // Cut to 40 characters because the longest text has two million.
    ASSERT_FALSE(parsed) << c.text.substr(0, 40);
    EXPECT_NE(parsed.error().message.find(c.message_part), std::string::npos)
        << parsed.error().message;
  }
}

TEST(ToJsonText, ReplacesBytesThatAreNotUtf8) {
  // The lone byte E9 starts a sequence that never continues, so it becomes U+FFFD, bytes EF BF BD.
  EXPECT_EQ(to_json_text({{"folder", "caf\xe9"}}), "{\"folder\":\"caf\xef\xbf\xbd\"}");
}

}  // namespace
}  // namespace quarvex::util
