#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "access/http_message.h"

namespace quarvex::fuzz {

inline std::string_view as_text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text up to the first line feed, and what follows it; the rest is empty without one.
inline std::pair<std::string_view, std::string_view> split_line(std::string_view text) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return {text, {}};
  return {text.substr(0, end), text.substr(end + 1)};
}

// "Name: value" lines up to an empty line or the end; the rest of the text follows them. A line
// without a colon is skipped, and a later line of a name replaces an earlier one.
inline std::pair<access::HeaderMap, std::string_view> read_headers(std::string_view text) {
  access::HeaderMap headers;
  while (!text.empty()) {
    auto [line, rest] = split_line(text);
    text = rest;
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    headers.insert_or_assign(std::string(line.substr(0, colon)), std::string(value));
  }
  return {std::move(headers), text};
}

// An HTTP request written as text: the path on the first line, then the headers, an empty line
// and the body.
inline access::HttpRequest http_request(std::string_view method, std::string_view text) {
  auto [path, rest] = split_line(text);
  auto [headers, body] = read_headers(rest);
  return access::HttpRequest{
      .method = std::string(method),
      .path = std::string(path),
      .headers = std::move(headers),
      .body = {body.begin(), body.end()},
  };
}

}  // namespace quarvex::fuzz
