#include "util/engine_url.h"

#include <algorithm>
#include <boost/url/parse.hpp>
#include <string>

#include "util/hex_digit.h"

namespace quarvex::util {
namespace {

bool is_unreserved_or_sub_delim(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool starts_escape(std::string_view text, size_t at) {
  return at + 2 < text.size() && text[at] == '%' && hex_digit_value(text[at + 1]) &&
         hex_digit_value(text[at + 2]);
}

// `extra` holds the delimiters the part may contain besides the characters of a path segment.
void append_encoded(std::string& out, std::string_view part, std::string_view extra) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t at = 0; at < part.size(); ++at) {
    const char c = part[at];
    if (is_unreserved_or_sub_delim(c) || c == ':' || c == '@' ||
        extra.find(c) != std::string_view::npos || starts_escape(part, at)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

// Splits as the URI grammar does: the fragment from the first "#", the query from the first "?"
// before it, the authority after a leading "//" up to the first of "/?#".
std::string encode_after_authority(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return std::string(address);
  size_t path_start = colon + 1;
  if (address.substr(path_start).starts_with("//")) {
    path_start = address.find_first_of("/?#", path_start + 2);
    if (path_start == std::string_view::npos) return std::string(address);
  }
  const size_t fragment_mark = address.find('#', path_start);
  const size_t query_mark = address.substr(0, fragment_mark).find('?', path_start);
  const size_t path_end = std::min(query_mark, fragment_mark);
  std::string out(address.substr(0, path_start));
  append_encoded(out, address.substr(path_start, path_end - path_start), "/");
  if (query_mark != std::string_view::npos) {
    out += '?';
    append_encoded(out, address.substr(query_mark + 1, fragment_mark - query_mark - 1), "/?");
  }
  if (fragment_mark != std::string_view::npos) {
    out += '#';
    append_encoded(out, address.substr(fragment_mark + 1), "/?");
  }
  return out;
}

// Engines encode them wherever they appear, so none is of an engine's writing.
bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

std::optional<boost::urls::url> parse_engine_url(std::string_view address) {
  if (auto strict = boost::urls::parse_uri(address)) return boost::urls::url(*strict);
  if (has_control_character(address)) return std::nullopt;
  const std::string encoded = encode_after_authority(address);
  auto parsed = boost::urls::parse_uri(encoded);
  if (!parsed) return std::nullopt;
  return boost::urls::url(*parsed);
}

}  // namespace quarvex::util
