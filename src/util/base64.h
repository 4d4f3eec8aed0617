#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quarvex::util {

// Standard base64 text for `bytes`, padded with '='.
std::string base64_encode(std::span<const uint8_t> bytes);

}  // namespace quarvex::util
