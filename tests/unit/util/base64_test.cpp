/*
 * Compares the encoder's output with known texts for inputs of zero to six bytes.
 */
#include "util/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarvex::util {
namespace {

TEST(Base64Encode, MatchesTheStandardAlphabetAndPadding) {
  // The last two rows pass a length because a literal would otherwise end at its first zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf", 3), "+/+/"},
      {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto& [bytes, text] : cases) {
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    EXPECT_EQ(base64_encode(data), text) << text;
  }
}

}  // namespace
}  // namespace quarvex::util
