#pragma once

#include <string_view>

#include "util/result.h"

namespace quarvex::bridge::events {

// Why a command argument that breaks the event-name rule cannot be decoded.
inline constexpr std::string_view kEventNameRule =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// Every character a Unicode letter or digit, or one of "-", "/", ":", "_"; the empty name
// passes. Such a name can stand between single quotes in script text without escaping.
bool is_valid_event_name(std::string_view name);

// The emitter's own check, for names that did not come through a command argument.
util::Status check_emitted_event_name(std::string_view name);

}  // namespace quarvex::bridge::events
