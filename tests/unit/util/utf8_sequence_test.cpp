#include "util/utf8_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace quarvex::util {
namespace {

// Long runs of ASCII on either side of the byte that matters, so that it falls inside a word as
// well as in the bytes after the last whole word.
TEST(Utf8WithoutNul, TakesWellFormedTextAndRefusesZerosAndBrokenSequences) {
  struct Case {
    std::string middle;
    bool taken;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80", true},  // é, U+2028, an emoji
      {"\xF4\x8F\xBF\xBF", true},                      // U+10FFFF
      {std::string(1, '\0'), false},
      {std::string("a\0b", 3), false},
      {"\x80", false},              // a continuation byte alone
      {"\xC3", false},              // a sequence cut short
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xFF", false},
  };
  for (const Case& text_case : cases) {
    for (size_t before : {0, 3, 8, 21}) {
      for (size_t after : {0, 5, 16}) {
        const std::string text =
            std::string(before, 'x') + text_case.middle + std::string(after, 'y');
        EXPECT_EQ(is_utf8_without_nul(text), text_case.taken)
            << "before " << before << ", after " << after << ": " << testing::PrintToString(text);
      }
    }
  }
}

}  // namespace
}  // namespace quarvex::util
