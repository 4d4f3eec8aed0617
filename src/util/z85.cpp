/*
 * Encodes bytes by reading each group of four as one big-endian number and writing it as five
 * base-85 digits.
 */
#include "util/z85.h"

namespace quarvex::util {
namespace {

constexpr char kAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

}  // namespace

Result<std::string> z85_encode(std::span<const uint8_t> bytes) {
  if (bytes.size() % 4 != 0) {
    return Error{"Z85 input length " + std::to_string(bytes.size()) + " is not a multiple of 4"};
  }
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (size_t at = 0; at < bytes.size(); at += 4) {
    uint32_t value = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                     uint32_t{bytes[at + 2]} << 8 | uint32_t{bytes[at + 3]};
    char group[5];
    // Filled from the last digit back, as remainders come lowest first: bytes 0, 0, 0, 86 give
    // "00011".
    for (int digit = 4; digit >= 0; --digit) {
      group[digit] = kAlphabet[value % 85];
      value /= 85;
    }
    text.append(group, 5);
  }
  return text;
}

}  // namespace quarvex::util
