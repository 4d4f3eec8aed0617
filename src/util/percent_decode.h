#pragma once

#include <string>
#include <string_view>

namespace quarvex::util {

// Decodes %XX escapes (a malformed escape stays as it is) and turns every invalid UTF-8 sequence
// of the result into U+FFFD, so the text is always valid UTF-8.
std::string percent_decode_lossy(std::string_view text);

// Replaces each maximal invalid UTF-8 subsequence with U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace quarvex::util
