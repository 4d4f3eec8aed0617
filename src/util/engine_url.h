#pragma once

#include <boost/url/url.hpp>
#include <optional>
#include <string_view>

namespace quarvex::util {

// An absolute URL as a web engine writes it. Engines leave characters in paths, queries and
// fragments that the generic URI syntax forbids (`|`, `^`, `[`, `{`, a second `#`, a `%` that
// starts no escape, a space in an opaque path); those are percent-encoded so that the address
// parses, and the page it names can be answered. The scheme and the authority are taken as they
// are: what decides where an address belongs is never rewritten, and a malformed one gives none,
// as does one with a control character, which engines always encode.
std::optional<boost::urls::url> parse_engine_url(std::string_view address);

}  // namespace quarvex::util
