#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quarvex::util {

// The compact text that the JSON library's dump would write for `value` (no ASCII escaping),
// several times faster on long strings. Gives nothing for what it leaves to the library: strings
// that are not UTF-8, and binary values.
std::optional<std::string> quick_write_json(const nlohmann::json& value);

}  // namespace quarvex::util
