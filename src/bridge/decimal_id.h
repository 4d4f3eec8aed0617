#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarvex::bridge {

// Callback ids, channel data ids and channel references are unsigned 32-bit decimals written by
// pages: an optional leading "+", then digits only. Signs, spaces and values past 4294967295 are
// refused.
std::optional<uint32_t> parse_decimal_id(std::string_view text);

}  // namespace quarvex::bridge
