#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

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
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  const auto has_zero_byte = [](uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
  size_t run = 0;
  while (text.size() - run >= sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + run, sizeof word);
    const uint64_t special = ((word - kOnes * 0x20) | word | has_zero_byte(word ^ (kOnes * '"')) |
                              has_zero_byte(word ^ (kOnes * '\\'))) &
                             kHighBits;
    if (special != 0) break;
    run += sizeof word;
  }
  while (run < text.size() && is_plain_json_string_byte(text[run])) ++run;
  return run;
}

}  // namespace quarvex::util
