/*
 * Builds the number digit by digit, giving up at the first foreign character or excess value.
 */
#include "bridge/decimal_id.h"

#include <limits>

namespace quarvex::bridge {

std::optional<uint32_t> parse_decimal_id(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checking after each digit keeps the next step at or below 42949672959, so long input cannot
    // overflow 64 bits.
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace quarvex::bridge
