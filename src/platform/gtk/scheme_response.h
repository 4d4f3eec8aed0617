#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <span>

namespace quarvex::platform::gtk {

// A custom-scheme response with a copy of `body`; the caller owns it.
WebKitURISchemeResponse* new_scheme_response(int status, std::span<const uint8_t> body);

}  // namespace quarvex::platform::gtk
