#include "util/utf8_sequence.h"

#include <cstdint>

#include "util/word_scan.h"

namespace quarvex::util {

Utf8SequenceScan scan_utf8_sequence(std::string_view bytes) {
  auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return {1, 1};
  if (lead < 0xC2 || lead > 0xF4) return {1, 2};
  Utf8SequenceScan scan{1, lead >= 0xF0 ? 4u : lead >= 0xE0 ? 3u : 2u};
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

namespace {

// Whole words of ASCII other than U+0000 at the start of `text`: a zero byte borrows into its
// high bit, a byte above 0x7F has it set already.
size_t nul_free_ascii_words(std::string_view text) {
  return plain_word_prefix(text, [](uint64_t word) {
    return (((word - kEveryByteOne) | word) & kEveryByteHighBit) == 0;
  });
}

}  // namespace

bool is_utf8_without_nul(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    at += nul_free_ascii_words(text.substr(at));
    if (at == text.size()) break;
    if (text[at] == '\0') return false;
    const Utf8SequenceScan scan = scan_utf8_sequence(text.substr(at));
    if (!scan.well_formed()) return false;
    at += scan.expected;
  }
  return true;
}

}  // namespace quarvex::util
