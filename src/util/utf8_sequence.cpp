#include "util/utf8_sequence.h"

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

}  // namespace quarvex::util
