#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/ascii_case_less.h"

namespace quarvex::access {

// Header names compare without regard to ASCII case, as in HTTP.
using HeaderMap = std::map<std::string, std::string, util::AsciiCaseLess>;

struct HttpRequest {
  std::string method{};
  // As the engine gives it: still percent-encoded.
  std::string path{};
  HeaderMap headers{};
  std::vector<uint8_t> body{};
};

struct HttpResponse {
  int status = 200;
  HeaderMap headers{};
  std::vector<uint8_t> body{};
};

// Header values that the bridge reads must be printable ASCII, the space included, or tabs: a
// media type with a parameter ("application/json; charset=utf-8") is such a value.
inline bool is_header_string(std::string_view value) {
  for (char c : value) {
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  }
  return true;
}

inline std::optional<std::string_view> find_header(const HeaderMap& headers,
                                                   std::string_view name) {
  const auto found = headers.find(name);
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

}  // namespace quarvex::access
