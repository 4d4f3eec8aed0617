/*
 * Checks that version text is split into its numbers, pre-release and build parts, written back
 * unchanged, and refused when malformed.
 */
#include "util/semver.h"

#include <gtest/gtest.h>

namespace quarvex::util {
namespace {

TEST(SemanticVersion, ParsesTheThreeNumbersAndOptionalParts) {
  auto plain = parse_semantic_version("0.1.0");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value(), (SemanticVersion{0, 1, 0, "", ""}));

  auto full = parse_semantic_version("12.30.4-rc.1+build-7");
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full.value(), (SemanticVersion{12, 30, 4, "rc.1", "build-7"}));
  EXPECT_EQ(full.value().to_string(), "12.30.4-rc.1+build-7");
}

TEST(SemanticVersion, RejectsMalformedText) {
  // Among these are a leading zero (01), an empty identifier (a..b), an underscore, and a 20-digit
  // number too large for 64 bits.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1..3", "-1.2.3", "1.2.3-",
                           "1.2.3+", "1.2.3-a..b", "1.2.3-a_b", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semantic_version(text).ok()) << text;
  }
}

}  // namespace
}  // namespace quarvex::util
