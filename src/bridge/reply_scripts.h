#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarvex::bridge {

// JSON objects and arrays longer than this reach the page through JSON.parse, which engines
// parse faster than the same text as a script literal.
inline constexpr size_t kJsonParseThreshold = 10240;
// Engines refuse longer string literals (2^30 - 2).
inline constexpr size_t kStringLiteralLimit = 1073741822;

// `json_text` as the argument of a runCallback call: the text itself, or for a long object or
// array a JSON.parse call on a single-quoted literal holding it, if that literal fits
// `literal_limit` (counted in bytes, which never undercounts the engine's characters).
std::string callback_argument(std::string_view json_text,
                              size_t literal_limit = kStringLiteralLimit);

// Runs the page's callback `id` with `argument`, a script expression.
std::string run_callback_script(uint32_t id, std::string_view argument);

// "[1,2,3]" for those bytes.
std::string json_byte_array(std::span<const uint8_t> bytes);

// Writes `text` to the page's console as an error.
std::string console_error_script(std::string_view text);

}  // namespace quarvex::bridge
