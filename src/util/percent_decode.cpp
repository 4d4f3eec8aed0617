/*
 * Decoding runs in two passes: escapes become raw bytes first, and only the finished bytes are
 * checked as UTF-8, because one character may span several escapes, as in %C3%A9.
 */
#include "util/percent_decode.h"

#include <optional>

#include "util/hex_digit.h"
#include "util/utf8_sequence.h"

namespace quarvex::util {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8SequenceScan scan = scan_utf8_sequence(bytes);
    if (scan.well_formed()) {
      text.append(bytes.substr(0, scan.matched));
    } else {
      text.append(kReplacementCharacter);
    }
    bytes.remove_prefix(scan.matched);
  }
  return text;
}

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    std::optional<int> high, low;
    // Both digits must lie inside the text, so a trailing `%4` is copied as it is; `%41` gives 4 *
    // 16 + 1, the letter A.
    if (text[at] == '%' && at + 2 < text.size() && (high = hex_digit_value(text[at + 1])) &&
        (low = hex_digit_value(text[at + 2]))) {
      bytes.push_back(static_cast<char>(*high * 16 + *low));
      at += 2;
    } else {
      bytes.push_back(text[at]);
    }
  }
  return to_valid_utf8(bytes);
}

}  // namespace quarvex::util
