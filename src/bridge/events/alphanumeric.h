#pragma once

namespace quarvex::bridge::events {

// Whether the code point is alphabetic or numeric by Unicode's character properties.
bool is_alphanumeric(char32_t code_point);

}  // namespace quarvex::bridge::events
