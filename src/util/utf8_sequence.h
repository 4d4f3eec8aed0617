#pragma once

#include <cstddef>
#include <string_view>

namespace quarvex::util {

struct Utf8SequenceScan {
  size_t matched = 0;   // bytes at the start that can begin a well-formed sequence
  size_t expected = 1;  // length of the sequence the lead byte announces

  bool well_formed() const { return matched == expected; }
};

// Scans the sequence at the start of `bytes` (not empty). Ranges follow the Unicode table of
// well-formed sequences: no overlongs, no surrogates, nothing above U+10FFFF. A failed scan's
// `matched` is the maximal subpart that one U+FFFD replaces.
Utf8SequenceScan scan_utf8_sequence(std::string_view bytes);

// Whether `text` is well-formed UTF-8 without U+0000: what a C string of text may hold. Runs of
// ASCII are passed over eight bytes at a time.
bool is_utf8_without_nul(std::string_view text);

}  // namespace quarvex::util
