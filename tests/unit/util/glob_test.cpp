/*
 * Compiles glob patterns and matches them against whole labels, driven by a table of pattern,
 * label and expected result. A case whose pattern does not compile stops before matching, so a
 * compile error is not mistaken for a mismatch.
 */
#include "util/glob.h"

#include <gtest/gtest.h>

namespace quarvex::util {
namespace {

struct GlobCase {
  const char* pattern;
  const char* label;
  bool matches;
};

class GlobMatch : public testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, MatchesTheWholeLabel) {
  const GlobCase& c = GetParam();
  Result<Glob> glob = Glob::compile(c.pattern);
  ASSERT_TRUE(glob.ok()) << glob.error().message;
  EXPECT_EQ(glob.value().matches(c.label), c.matches) << c.pattern << " vs " << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobMatch,
    testing::Values(
        GlobCase{"main", "main", true}, GlobCase{"main", "Main", false},
        GlobCase{"main", "main2", false}, GlobCase{"main", "mai", false},
        GlobCase{"main", "", false}, GlobCase{"*", "", true}, GlobCase{"*", "any label", true},
        GlobCase{"m*n", "main", true}, GlobCase{"m*n", "mainx", false},
        GlobCase{"*-win", "a-win", true}, GlobCase{"a*b*c", "abbbcbc", true},
        GlobCase{"a*b*c", "abbbcb", false}, GlobCase{"*x", "xx", true},
        GlobCase{"?", "\xC3\xA9", true}, GlobCase{"??", "\xC3\xA9", false},
        GlobCase{"?", "ab", false}, GlobCase{"*\xC3\xA9", "caf\xC3\xA9", true},
        GlobCase{"[abc]x", "bx", true}, GlobCase{"[abc]x", "dx", false},
        GlobCase{"[a-c]", "b", true}, GlobCase{"[a-c]", "B", false}, GlobCase{"[!a-c]", "d", true},
        GlobCase{"[!a-c]", "b", false}, GlobCase{"[!a-c]", "", false}, GlobCase{"[]]", "]", true},
        GlobCase{"[a-]", "-", true}, GlobCase{"[*?]", "*", true}, GlobCase{"[*?]", "x", false},
        GlobCase{"[\xC3\xA9-\xC3\xAB]", "\xC3\xAA", true},
        GlobCase{"[\xC3\xA9-\xC3\xAB]", "\xC3\xAC", false},
        GlobCase{"win-[0-9]*", "win-7-left", true}, GlobCase{"win-[0-9]*", "win-x", false}));

TEST(Glob, KeepsItsSourceText) {
  Result<Glob> glob = Glob::compile("m[a-z]in*");
  ASSERT_TRUE(glob.ok());
  EXPECT_EQ(glob.value().source(), "m[a-z]in*");
}

// In "[]" and "[!]" the "]" counts as the first member, which leaves the class unclosed.
TEST(Glob, RejectsMalformedClasses) {
  for (const char* pattern : {"[abc", "[z-a]", "[!]", "[]", "main["}) {
    EXPECT_FALSE(Glob::compile(pattern).ok()) << pattern;
  }
}

}  // namespace
}  // namespace quarvex::util
