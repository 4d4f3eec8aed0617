#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "util/result.h"

namespace quarvex::util {

// Z85 text for `bytes`, five characters for every four bytes; the length must be a multiple of 4.
Result<std::string> z85_encode(std::span<const uint8_t> bytes);

}  // namespace quarvex::util
