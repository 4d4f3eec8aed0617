#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "util/result.h"

namespace quarvex::util {

// Deepest nesting of arrays and objects accepted from a page. Real payloads (editor state, file
// trees, settings) stay far below it; the limit keeps every later copy, walk and serialization of
// a page's value, all of which recurse, a few kilobytes of stack deep.
inline constexpr size_t kMaxJsonDepth = 128;

// What a value nested deeper than kMaxJsonDepth fails with, for the readers that must run the
// parser themselves.
std::string too_deep_json_message();

// Parses text from an untrusted source. Every failure (syntax, invalid UTF-8, lone surrogates,
// numbers out of range, nesting deeper than kMaxJsonDepth) is an Error holding the parser's
// message; nothing throws.
Result<nlohmann::json> parse_json(std::string_view text);

// Compact JSON text that never throws: bytes that are not UTF-8 (a folder name from the system,
// say) are written as U+FFFD.
std::string to_json_text(const nlohmann::json& value);

// The same with every character beyond ASCII written as a \u escape: text that stays intact in
// any script and any header.
std::string to_ascii_json_text(const nlohmann::json& value);

}  // namespace quarvex::util
