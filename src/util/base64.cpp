/*
 * Turns each three bytes into four characters of six bits, and pads a shorter last group to four.
 */
#include "util/base64.h"

namespace quarvex::util {

std::string base64_encode(std::span<const uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const uint32_t group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[group >> shift & 63];
  }
  const size_t left = bytes.size() - at;
  if (left == 0) return text;
  // One byte left gives two characters and two pads: 0x4D becomes "TQ==".
  const uint32_t group = bytes[at] << 16 | (left == 2 ? bytes[at + 1] << 8 : 0);
  text += kAlphabet[group >> 18 & 63];
  text += kAlphabet[group >> 12 & 63];
  text += left == 2 ? kAlphabet[group >> 6 & 63] : '=';
  text += '=';
  return text;
}

}  // namespace quarvex::util
