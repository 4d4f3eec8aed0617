/*
 * Splits a header value such as `text/plain; charset=utf-8` into views and compares the result
 * with a bare essence. The small readers share one convention: each takes the remaining text by
 * reference and cuts off what it consumed, so the parser runs them strictly from left to right.
 * Parameters are checked for form and then forgotten, except that there were some.
 */
#include "bridge/media_type.h"

#include <boost/url/grammar/ci_string.hpp>

namespace quarvex::bridge {
namespace {

bool is_token_char(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

void skip_spaces(std::string_view& text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
}

std::string_view take_token(std::string_view& text) {
  size_t length = 0;
  while (length < text.size() && is_token_char(text[length])) ++length;
  const std::string_view token = text.substr(0, length);
  text.remove_prefix(length);
  return token;
}

bool take(std::string_view& text, char expected) {
  if (text.empty() || text.front() != expected) return false;
  text.remove_prefix(1);
  return true;
}

// A quoted string with backslash escapes, as allowed for parameter values.
bool take_quoted(std::string_view& text) {
  if (!take(text, '"')) return false;
  while (!text.empty()) {
    const char c = text.front();
    text.remove_prefix(1);
    if (c == '"') return true;
    // The escaped character is dropped unseen, so the middle quote of `"a\"b"` does not end the
    // value.
    if (c == '\\' && !text.empty()) text.remove_prefix(1);
  }
  return false;
}

bool take_parameter(std::string_view& text) {
  skip_spaces(text);
  // No space may stand around `=`: in `a =b` the token ends at the space and the value is refused.
  if (take_token(text).empty() || !take(text, '=')) return false;
  return !text.empty() && text.front() == '"' ? take_quoted(text) : !take_token(text).empty();
}

}  // namespace

bool MediaType::is(std::string_view essence) const {
  // `essence` must contain a slash, since both halves are cut at it.
  const size_t slash = essence.find('/');
  return !has_parameters && boost::urls::grammar::ci_is_equal(type, essence.substr(0, slash)) &&
         boost::urls::grammar::ci_is_equal(subtype, essence.substr(slash + 1));
}

std::optional<MediaType> parse_media_type(std::string_view text) {
  skip_spaces(text);
  MediaType media_type;
  media_type.type = take_token(text);
  if (media_type.type.empty() || !take(text, '/')) return std::nullopt;
  media_type.subtype = take_token(text);
  if (media_type.subtype.empty()) return std::nullopt;
  skip_spaces(text);
  // Each `;` must be followed by a parameter, so `text/plain;` fails.
  while (take(text, ';')) {
    if (!take_parameter(text)) return std::nullopt;
    media_type.has_parameters = true;
    skip_spaces(text);
  }
  if (!text.empty()) return std::nullopt;
  return media_type;
}

}  // namespace quarvex::bridge
