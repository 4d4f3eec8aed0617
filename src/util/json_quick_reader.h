#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace quarvex::util {

// Reads well-formed JSON text nested at most kMaxJsonDepth deep into the value that the JSON
// library would build from it, several times faster on long strings. Text that is not plainly
// well-formed (a syntax error, invalid UTF-8, a lone surrogate, a number that needs more than 64
// bits or overflows, a byte order mark) gives nothing: the library then decides and explains.
std::optional<nlohmann::json> quick_read_json(std::string_view text);

}  // namespace quarvex::util
