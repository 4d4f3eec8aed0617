#pragma once

#include <cstdint>
#include <span>

#include "util/result.h"

namespace quarvex::util {

// Fills `out` from the operating system's random source.
Status fill_random_bytes(std::span<uint8_t> out);

}  // namespace quarvex::util
