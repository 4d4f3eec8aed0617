#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace quarvex::util {

// The components of an absolute URL that a UrlPattern compares, in the form the URL Pattern
// standard gives them: protocol, hostname, port, pathname, search and hash, in that order.
using UrlComponents = std::array<std::string, 6>;

// Nothing for a text that is not an absolute URL.
std::optional<UrlComponents> url_components(std::string_view url);

// A pattern over absolute URLs in the common syntax of the URL Pattern standard, written as a
// constructor string such as "https://*.example.com/books/:id". Each component is fixed text,
// `*` (any run, possibly empty) and named groups `:name` (one or more characters up to the
// component's delimiter: "." in the hostname, "/" in the pathname). A component left out matches
// anything, except that a port left out after a hostname means the scheme's default port.
// Syntax beyond that (regular-expression groups, `{...}`, modifiers, credentials) compiles to a
// pattern that matches nothing, so an access rule is never wider than what it says.
class UrlPattern {
 public:
  static Result<UrlPattern> parse(std::string_view constructor_string);

  const std::string& source() const { return source_; }
  bool matches(const UrlComponents& url) const;

 private:
  struct Part {
    enum class Kind { kFixed, kWildcard, kSegment };
    Kind kind;
    std::string fixed;
  };
  struct Component {
    std::vector<Part> parts{};
    char delimiter = '\0';
  };
  enum ComponentIndex { kProtocol, kHostname, kPort, kPathname, kSearch, kHash, kComponentCount };
  using Components = std::array<Component, kComponentCount>;

  static Component compile_component(std::string_view source, bool fold_case, char delimiter);
  static bool match_component(const Component& component, std::string_view text);

  UrlPattern(std::string source, Components components, bool evaluable)
      : source_(std::move(source)), components_(std::move(components)), evaluable_(evaluable) {}

  std::string source_;
  Components components_;
  bool evaluable_;
};

}  // namespace quarvex::util
