/*
 * Checks an ordering of names that ignores the case of ASCII letters, by direct comparison and as
 * the order of a map.
 */
#include "util/ascii_case_less.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quarvex::util {
namespace {

struct OrderCase {
  const char* left;
  const char* right;
  bool less;
};

TEST(AsciiCaseLess, FoldsOnlyAsciiLettersAndPutsShorterTextsFirst) {
  // Two texts count as equal when neither is less, so the first pair is tried in both directions.
  // The last row differs in its second byte only, and 0x89 sorts before 0xa9 unfolded.
  const OrderCase cases[] = {
      {"Content-Type", "content-type", false},
      {"content-type", "CONTENT-TYPE", false},
      {"a", "B", true},
      {"B", "a", false},
      {"zz", "aaa", true},
      {"aaa", "zz", false},
      // '[' lies between the upper and the lower letters and is no letter: it is not folded.
      {"[", "a", true},
      {"[", "A", true},
      {"\xc3\x89", "\xc3\xa9", true},
  };
  const AsciiCaseLess less;
  for (const OrderCase& c : cases) {
    EXPECT_EQ(less(c.left, c.right), c.less) << c.left << " < " << c.right;
  }
}

TEST(AsciiCaseLess, KeysAMapThatFindsANameInAnyCase) {
  std::map<std::string, int, AsciiCaseLess> headers{{"Shell-Invoke-Key", 1}, {"Accept", 2}};
  EXPECT_EQ(headers.find(std::string_view("shell-invoke-KEY"))->second, 1);
  EXPECT_FALSE(headers.contains(std::string_view("Shell-Invoke-Keys")));
  // Equal to "Accept" in this order, so nothing is inserted.
  EXPECT_FALSE(headers.emplace("ACCEPT", 3).second);
}

}  // namespace
}  // namespace quarvex::util
