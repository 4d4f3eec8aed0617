#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarvex::access {

// A command's answer as JSON text.
struct InvokeSuccess {
  std::string json;
};

// A command's answer as raw bytes.
struct InvokeRawSuccess {
  std::vector<uint8_t> bytes;
};

}  // namespace quarvex::access
