#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quarvex::util {

// Byte-wise tests on eight bytes at a time.
inline constexpr uint64_t kEveryByteOne = 0x0101010101010101;
inline constexpr uint64_t kEveryByteHighBit = 0x8080808080808080;

// The high bit of each byte of `word` that is zero, and possibly of bytes above such a byte: a
// test that errs only towards "zero".
inline uint64_t zero_byte_bits(uint64_t word) {
  return (word - kEveryByteOne) & ~word & kEveryByteHighBit;
}

// How many bytes at the start of `text` lie in whole eight-byte words for which `is_plain`
// holds. The bytes after the count are for the caller to look at one by one.
template <typename WordTest>
size_t plain_word_prefix(std::string_view text, WordTest is_plain) {
  size_t run = 0;
  while (text.size() - run >= sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + run, sizeof word);
    if (!is_plain(word)) break;
    run += sizeof word;
  }
  return run;
}

}  // namespace quarvex::util
