/*
 * Compiles a URL pattern into six lists of parts and matches them against the six components of a
 * URL. Parsing rejects text without "://" or with a lone final backslash, sets aside syntax it
 * does not evaluate, splits the rest into component texts and compiles them one by one. On the
 * other side, url_components brings a URL into the same order and letter case. A URL matches when
 * its six components all match in full.
 */
#include "util/url_pattern.h"

#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/scheme.hpp>

namespace quarvex::util {
namespace {

constexpr size_t kNotFound = std::string_view::npos;

// Bytes from 0x80 up count as name characters, so a UTF-8 letter neither prevents nor ends a group
// name.
bool is_name_start(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || byte >= 0x80;
}

bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// The character after the colon decides: ":id" starts a group, while ":8080" does not and can be a
// port.
bool starts_group(std::string_view text, size_t i) {
  return text[i] == ':' && i + 1 < text.size() && is_name_start(text[i + 1]);
}

// Returns the index just past the name. Callers in a loop subtract one because the loop's own
// increment follows.
size_t group_end(std::string_view text, size_t colon) {
  size_t end = colon + 1;
  while (end < text.size() && is_name_char(text[end])) ++end;
  return end;
}

bool is_special_scheme(std::string_view scheme) {
  for (std::string_view special : {"http", "https", "ws", "wss", "ftp", "file"}) {
    if (boost::urls::grammar::ci_is_equal(scheme, special)) return true;
  }
  return false;
}

std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = boost::urls::grammar::to_lower(c);
  return lower;
}

// Backslashes pair up from the left, so an odd run at the end leaves one with nothing to escape,
// while an even run is made of escaped backslashes.
bool ends_with_lone_backslash(std::string_view text) {
  size_t count = 0;
  while (count < text.size() && text[text.size() - 1 - count] == '\\') ++count;
  return count % 2 == 1;
}

// Groups, modifiers after a part, a second `?` and credentials are valid in the standard but not
// evaluated here.
bool uses_unsupported_syntax(std::string_view text, size_t authority_start) {
  // Without a later "/", "?" or "#" this is npos, and the authority runs to the end of the text.
  const size_t authority_end = text.find_first_of("/?#", authority_start);
  bool after_part = false;
  bool seen_question_mark = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      // Skips the escaped character, so "\(" or "\*" is not taken for syntax.
      ++i;
      after_part = false;
    } else if (starts_group(text, i)) {
      i = group_end(text, i) - 1;
      after_part = true;
    } else if (c == '*') {
      // A star right after a group or another star would be a modifier, as in ":id*"; elsewhere it
      // is a wildcard.
      if (after_part) return true;
      after_part = true;
    } else if (c == '?') {
      if (after_part || seen_question_mark) return true;
      seen_question_mark = true;
    } else if (c == '(' || c == ')' || c == '{' || c == '}' || c == '+') {
      return true;
    } else if (c == '@' && i >= authority_start && i < authority_end) {
      return true;
    } else {
      after_part = false;
    }
  }
  return false;
}

// The first of `stops` at or after `from` that is not escaped, or the end.
size_t find_unescaped(std::string_view text, std::string_view stops, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (stops.find(text[i]) != kNotFound) {
      return i;
    }
  }
  return text.size();
}

// A colon that does not start a group name, outside an IPv6 literal.
size_t find_port_separator(std::string_view authority) {
  // For "[::1]:8080" the scan begins at the closing bracket, so the colons inside the literal are
  // passed over.
  const size_t from = authority.starts_with('[') ? find_unescaped(authority, "]", 0) : 0;
  for (size_t i = from; i < authority.size(); ++i) {
    if (authority[i] == '\\') {
      ++i;
    } else if (starts_group(authority, i)) {
      i = group_end(authority, i) - 1;
    } else if (authority[i] == ':') {
      return i;
    }
  }
  return kNotFound;
}

// Component texts in the order protocol, hostname, port, pathname, search, hash; components that
// the string leaves out get the defaults of the standard's constructor-string parser.
std::array<std::string_view, 6> split_constructor_string(std::string_view text,
                                                         size_t protocol_end) {
  const std::string_view protocol = text.substr(0, protocol_end);
  const size_t authority_start = protocol_end + 3;
  const size_t authority_end = find_unescaped(text, "/?#", authority_start);
  const size_t search_start = find_unescaped(text, "?#", authority_end);
  const size_t hash_start = find_unescaped(text, "#", search_start);

  std::string_view hostname = text.substr(authority_start, authority_end - authority_start);
  std::string_view port;
  if (const size_t separator = find_port_separator(hostname); separator != kNotFound) {
    port = hostname.substr(separator + 1);
    hostname = hostname.substr(0, separator);
  }
  std::string_view pathname = "*";
  if (authority_end < search_start) {
    pathname = text.substr(authority_end, search_start - authority_end);
  } else if (search_start < text.size()) {
    pathname = protocol == "*" || is_special_scheme(protocol) ? "/" : "";
  }
  std::string_view search = hash_start < text.size() ? "" : "*";
  if (search_start < hash_start) {
    search = text.substr(search_start + 1, hash_start - search_start - 1);
  }
  const std::string_view hash = hash_start < text.size() ? text.substr(hash_start + 1) : "*";
  return {protocol, hostname, port, pathname, search, hash};
}

// A default port becomes empty, as in a pattern that leaves the port out: for https, 443 gives ""
// and 8443 gives "8443".
std::string url_port(const boost::urls::url_view& url) {
  if (!url.has_port() || url.port().empty()) return "";
  const uint16_t port = url.port_number();
  return port == boost::urls::default_port(url.scheme_id()) ? "" : std::to_string(port);
}

std::string url_pathname(const boost::urls::url_view& url) {
  std::string path(url.encoded_path());
  if (path.empty() && is_special_scheme(url.scheme())) path = "/";
  return path;
}

}  // namespace

Result<UrlPattern> UrlPattern::parse(std::string_view text) {
  const size_t protocol_end = text.find("://");
  if (protocol_end == kNotFound) {
    return Error{"URL pattern \"" + std::string(text) + "\" has no protocol and authority"};
  }
  if (ends_with_lone_backslash(text)) {
    return Error{"URL pattern \"" + std::string(text) + "\" ends with a lone backslash"};
  }
  // This is a success, not an error: the caller gets a pattern whose matches() returns false for
  // every URL.
  if (uses_unsupported_syntax(text, protocol_end + 3)) {
    return UrlPattern(std::string(text), {}, false);
  }
  const auto sources = split_constructor_string(text, protocol_end);
  Components components;
  // Only protocol and hostname are folded, because url_components lower-cases just these two; the
  // others compare case-sensitively.
  components[kProtocol] = compile_component(sources[kProtocol], true, '\0');
  components[kHostname] = compile_component(sources[kHostname], true, '.');
  components[kPort] = compile_component(sources[kPort], false, '\0');
  components[kPathname] = compile_component(sources[kPathname], false, '/');
  components[kSearch] = compile_component(sources[kSearch], false, '\0');
  components[kHash] = compile_component(sources[kHash], false, '\0');
  return UrlPattern(std::string(text), std::move(components), true);
}

// "/books/:id" becomes the fixed part "/books/" and a segment; the group's name is dropped. An
// empty source gives no parts, which match only empty text.
UrlPattern::Component UrlPattern::compile_component(std::string_view source, bool fold_case,
                                                    char delimiter) {
  Component component{.delimiter = delimiter};
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '*') {
      component.parts.push_back({Part::Kind::kWildcard, ""});
    } else if (starts_group(source, i)) {
      component.parts.push_back({Part::Kind::kSegment, ""});
      i = group_end(source, i) - 1;
    } else {
      // Taking the next character here, past the tests for stars and groups, is what makes "\*" a
      // literal star.
      if (source[i] == '\\' && i + 1 < source.size()) ++i;
      if (component.parts.empty() || component.parts.back().kind != Part::Kind::kFixed) {
        component.parts.push_back({Part::Kind::kFixed, ""});
      }
      const char c = source[i];
      component.parts.back().fixed.push_back(fold_case ? boost::urls::grammar::to_lower(c) : c);
    }
  }
  return component;
}

// Walks the parts over the text keeping every position the parts so far can end at, so that a
// component costs its parts times its text, however many wildcards and groups it holds: a page
// chooses the text, and trying each split of a run in turn grows with its power.
bool UrlPattern::match_component(const Component& component, std::string_view text) {
  // reached[n] tells whether the parts so far can match exactly the first n characters. For
  // "/books/:id" on "/books/42", the fixed part reaches 7 and the segment then reaches 8 and 9,
  // the end of the text.
  std::vector<bool> reached(text.size() + 1, false);
  reached[0] = true;
  for (const Part& part : component.parts) {
    std::vector<bool> next(text.size() + 1, false);
    switch (part.kind) {
      case Part::Kind::kFixed:
        for (size_t at = 0; at + part.fixed.size() <= text.size(); ++at) {
          next[at + part.fixed.size()] = reached[at] && text.substr(at).starts_with(part.fixed);
        }
        break;
      case Part::Kind::kWildcard: {
        bool open = false;
        // Every position from the first reached one onward becomes reachable, that one included,
        // since a wildcard may match nothing.
        for (size_t at = 0; at <= text.size(); ++at) next[at] = open = open || reached[at];
        break;
      }
      case Part::Kind::kSegment: {
        // One or more characters, none of them the component's delimiter.
        bool open = false;
        // Starting at 1 and looking at reached[at - 1] makes the segment consume at least one
        // character; a delimiter closes the run.
        for (size_t at = 1; at <= text.size(); ++at) {
          const bool delimiter = component.delimiter != '\0' && text[at - 1] == component.delimiter;
          next[at] = open = (open || reached[at - 1]) && !delimiter;
        }
        break;
      }
    }
    reached = std::move(next);
  }
  // Only the end of the text counts, so a match of a mere prefix fails.
  return reached[text.size()];
}

std::optional<UrlComponents> url_components(std::string_view url_text) {
  const auto parsed = boost::urls::parse_uri(url_text);
  if (!parsed) return std::nullopt;
  const boost::urls::url_view& url = *parsed;
  // The order must follow ComponentIndex, since matches() pairs the two by index. The host is
  // decoded before it is lower-cased, so "%41" compares as "a".
  return UrlComponents{
      lower_ascii(url.scheme()),
      lower_ascii(url.encoded_host().decode()),
      url_port(url),
      url_pathname(url),
      url.has_query() ? std::string(url.encoded_query()) : "",
      url.has_fragment() ? std::string(url.encoded_fragment()) : "",
  };
}

bool UrlPattern::matches(const UrlComponents& url) const {
  static_assert(std::tuple_size_v<UrlComponents> == kComponentCount);
  if (!evaluable_) return false;
  for (int index = 0; index < kComponentCount; ++index) {
    if (!match_component(components_[index], url[index])) return false;
  }
  return true;
}

}  // namespace quarvex::util
