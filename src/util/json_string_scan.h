#pragma once

#include <cstdint>
#include <string_view>

#include "util/word_scan.h"

namespace quarvex::util {

// A byte that stands for itself inside a JSON string, read or written: printable ASCII other
// than the quote and the backslash.
inline bool is_plain_json_string_byte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x20 && value < 0x80 && byte != '"' && byte != '\\';
}

// How many bytes at the start of `text` are plain. Eight bytes are tested at a time; a word
// that may hold another byte (the test errs only that way) is looked at byte by byte.
inline size_t plain_json_string_run(std::string_view text) {
  size_t run = plain_word_prefix(text, [](uint64_t word) {
    const uint64_t control_or_high = (word - kEveryByteOne * 0x20) | word;
    return ((control_or_high | zero_byte_bits(word ^ (kEveryByteOne * '"')) |
             zero_byte_bits(word ^ (kEveryByteOne * '\\'))) &
            kEveryByteHighBit) == 0;
  });
  while (run < text.size() && is_plain_json_string_byte(text[run])) ++run;
  return run;
}

}  // namespace quarvex::util
