/*
 * Checks that a generated invoke key is twenty characters long and new each time, that a key
 * matches only its exact text, and that the Z85 encoder works.
 */
#include "access/invoke_key.h"

#include <gtest/gtest.h>

#include <array>

#include "util/z85.h"

namespace quarvex::access {
namespace {

TEST(Z85, EncodesTheReferenceVectorAndRejectsRaggedInput) {
  std::array<uint8_t, 8> hello_world{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  auto text = util::z85_encode(hello_world);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), "HelloWorld");

  // Z85 turns 4 bytes into 5 characters, so 8 bytes give 10, while 3 bytes do not fill a group.
  std::array<uint8_t, 3> ragged{1, 2, 3};
  EXPECT_FALSE(util::z85_encode(ragged).ok());
}

TEST(InvokeKey, IsTwentyZ85CharactersAndFreshEveryTime) {
  InvokeKey first = InvokeKey::generate();
  InvokeKey second = InvokeKey::generate();
  EXPECT_EQ(first.text().size(), 20u);
  EXPECT_NE(first.text(), second.text());
  EXPECT_TRUE(first.matches(first.text()));
  EXPECT_FALSE(first.matches(second.text()));
}

TEST(InvokeKey, MatchesOnlyTheExactText) {
  InvokeKey key = InvokeKey::from_text("abcdefghij0123456789");
  EXPECT_TRUE(key.matches("abcdefghij0123456789"));
  // Empty, one character short, one too long, first letter in the other case, last character
  // changed.
  for (const char* other : {"", "abcdefghij012345678", "abcdefghij01234567890",
                            "Abcdefghij0123456789", "abcdefghij0123456788"}) {
    EXPECT_FALSE(key.matches(other)) << other;
  }
}

}  // namespace
}  // namespace quarvex::access
