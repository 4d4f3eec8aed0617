#include "util/percent_decode.h"

#include <optional>

namespace quarvex::util {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

struct SequenceScan {
  size_t matched = 0;   // bytes at the start that can begin a well-formed sequence
  size_t expected = 1;  // length of the sequence the lead byte announces
};

// Ranges follow the Unicode table of well-formed sequences: no overlongs, no surrogates, nothing
// above U+10FFFF. A failed scan's `matched` is the maximal subpart that one U+FFFD replaces.
SequenceScan scan_sequence(std::string_view bytes) {
  auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return {1, 1};
  if (lead < 0xC2 || lead > 0xF4) return {1, 2};
  SequenceScan scan{1, lead >= 0xF0 ? 4u : lead >= 0xE0 ? 3u : 2u};
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  while (scan.matched < scan.expected && scan.matched < bytes.size()) {
    unsigned char next = byte(scan.matched);
    if (next < low || next > high) break;
    ++scan.matched;
    low = 0x80;
    high = 0xBF;
  }
  return scan;
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    SequenceScan scan = scan_sequence(bytes);
    if (scan.matched == scan.expected) {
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
    if (text[at] == '%' && at + 2 < text.size() && (high = hex_value(text[at + 1])) &&
        (low = hex_value(text[at + 2]))) {
      bytes.push_back(static_cast<char>(*high * 16 + *low));
      at += 2;
    } else {
      bytes.push_back(text[at]);
    }
  }
  return to_valid_utf8(bytes);
}

}  // namespace quarvex::util
