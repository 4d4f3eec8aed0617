/*
 * Parses URL patterns and matches them against addresses that url_components has split up, so each
 * part of a pattern is compared only with the same part of the address. The tables feed one
 * parameterised test, grouped by the kind of syntax they use. Parsing and matching fail
 * separately: malformed text is refused by parse, while syntax that is valid but not evaluated
 * parses and then matches nothing.
 */
#include "util/url_pattern.h"

#include <gtest/gtest.h>

namespace quarvex::util {
namespace {

struct UrlPatternCase {
  const char* pattern;
  const char* url;
  bool matches;
};

class UrlPatternMatch : public testing::TestWithParam<UrlPatternCase> {};

TEST_P(UrlPatternMatch, MatchesComponentByComponent) {
  const UrlPatternCase& c = GetParam();
  Result<UrlPattern> pattern = UrlPattern::parse(c.pattern);
  // This holds for the unevaluated patterns as well: they must parse, and only matches may turn
  // them down.
  ASSERT_TRUE(pattern.ok()) << pattern.error().message;
  const std::optional<UrlComponents> url = url_components(c.url);
  ASSERT_TRUE(url.has_value()) << c.url;
  EXPECT_EQ(pattern.value().matches(*url), c.matches) << c.pattern << " vs " << c.url;
}

// A pattern that ends after the host accepts any path, query and fragment, but once a path is
// written it must match in full, so "/a" refuses "/a/b". Host case is ignored on both sides.
// "*.example.com" requires the dot, which is why the bare "example.com" does not match. In the
// pattern text, a backslash makes the star after it literal.
INSTANTIATE_TEST_SUITE_P(
    FixedTextAndWildcards, UrlPatternMatch,
    testing::Values(
        UrlPatternCase{"https://example.com/*", "https://example.com/a/b", true},
        UrlPatternCase{"https://example.com/*", "http://example.com/a", false},
        UrlPatternCase{"https://example.com/*", "https://example.org/a", false},
        UrlPatternCase{"https://example.com/*", "https://EXAMPLE.com/a", true},
        UrlPatternCase{"https://EXAMPLE.com/*", "https://example.com/a", true},
        UrlPatternCase{"https://example.com", "https://example.com/any/path?q#h", true},
        UrlPatternCase{"https://example.com/a", "https://example.com/a/b", false},
        UrlPatternCase{"https://*.example.com/*", "https://a.b.example.com/x", true},
        UrlPatternCase{"https://*.example.com/*", "https://example.com/x", false},
        UrlPatternCase{"https://*.example.com/*", "https://example.com.evil.org/x", false},
        UrlPatternCase{"*://example.com/*", "wss://example.com/socket", true},
        UrlPatternCase{"https://example.com/a\\*b", "https://example.com/a*b", true},
        UrlPatternCase{"https://example.com/a\\*b", "https://example.com/axyb", false}));

// A pattern without a port stands for the default port of its scheme, so an explicit 443 matches
// under https and 8443 does not. A "*" port also accepts an address that names no port.
INSTANTIATE_TEST_SUITE_P(
    Ports, UrlPatternMatch,
    testing::Values(UrlPatternCase{"https://example.com/*", "https://example.com:443/a", true},
                    UrlPatternCase{"https://example.com/*", "https://example.com:8443/a", false},
                    UrlPatternCase{"https://example.com:8443/*", "https://example.com:8443/a",
                                   true},
                    UrlPatternCase{"https://example.com:8443/*", "https://example.com/a", false},
                    UrlPatternCase{"http://localhost:*/*", "http://localhost:1420/a", true},
                    UrlPatternCase{"http://localhost:*/*", "http://localhost/a", true}));

// A named group takes at least one character and stops at the separator of its component, "/" in
// the path and "." in the host. So ":id" refuses both "" and "12/x", and ":sub" refuses "a.docs".
INSTANTIATE_TEST_SUITE_P(
    NamedGroups, UrlPatternMatch,
    testing::Values(
        UrlPatternCase{"https://example.com/books/:id", "https://example.com/books/12", true},
        UrlPatternCase{"https://example.com/books/:id", "https://example.com/books/12/x", false},
        UrlPatternCase{"https://example.com/books/:id", "https://example.com/books/", false},
        UrlPatternCase{"https://example.com/books/:id", "https://example.com/books/1?x=1#h", true},
        UrlPatternCase{"https://:sub.example.com/*", "https://docs.example.com/", true},
        UrlPatternCase{"https://:sub.example.com/*", "https://a.docs.example.com/", false},
        UrlPatternCase{"https://example.com/:a-:b", "https://example.com/x-y", true}));

// Components after the last one written are left open, but those skipped before it must be empty:
// "/a?q=1" accepts any fragment, while "/a#top" refuses an address with a query.
INSTANTIATE_TEST_SUITE_P(
    SearchAndHash, UrlPatternMatch,
    testing::Values(
        UrlPatternCase{"https://example.com/a?q=1", "https://example.com/a?q=1#any", true},
        UrlPatternCase{"https://example.com/a?q=1", "https://example.com/a?q=2", false},
        UrlPatternCase{"https://example.com/a?q=*", "https://example.com/a?q=77", true},
        UrlPatternCase{"https://example.com/a#top", "https://example.com/a#top", true},
        UrlPatternCase{"https://example.com/a#top", "https://example.com/a?x#top", false},
        UrlPatternCase{"https://example.com?q=1", "https://example.com/?q=1", true}));

// Valid in the standard but beyond this matcher: such a pattern grants nothing.
INSTANTIATE_TEST_SUITE_P(
    UnevaluatedSyntaxMatchesNothing, UrlPatternMatch,
    testing::Values(
        UrlPatternCase{"https://example.com/(\\d+)", "https://example.com/12", false},
        UrlPatternCase{"https://example.com/:id(\\d+)", "https://example.com/12", false},
        UrlPatternCase{"https://example.com/:id?", "https://example.com/12", false},
        UrlPatternCase{"https://example.com/:id+", "https://example.com/12", false},
        UrlPatternCase{"https://example.com/**", "https://example.com/12", false},
        UrlPatternCase{"https://{www.}?example.com/*", "https://www.example.com/", false},
        UrlPatternCase{"https://user@example.com/*", "https://user@example.com/", false},
        UrlPatternCase{"https://example.com/a?b?c", "https://example.com/a?b?c", false}));

// A page chooses its address, and so the length of the text each component is matched against.
TEST(UrlPattern, ManyWildcardsAndGroupsOverALongPathStillDecide) {
  // With no "b" in the path, the first pattern can fail only after the stars have been considered
  // over all 4000 characters. Trying every way to place them would take time that grows with a
  // high power of the length.
  const std::string run(4000, 'a');
  std::string pairs;
  // Builds 2000 dashes for a pattern that writes five, so groups have to take in dashes themselves
  // and there are very many ways to split the text. Only the final "!" decides whether any of them
  // matches.
  for (int i = 0; i < 2000; ++i) pairs += "a-";
  const struct {
    const char* pattern;
    std::string path;
    bool matches;
  } cases[] = {
      {"https://h/*a*a*a*a*a*a*a*a*b", run, false},
      {"https://h/*a*a*a*a*a*a*a*a*b", run + "b", true},
      {"https://h/:a-:b-:c-:d-:e-:f!", pairs + "/", false},
      {"https://h/:a-:b-:c-:d-:e-:f!", pairs + "a!", true},
  };
  for (const auto& c : cases) {
    Result<UrlPattern> pattern = UrlPattern::parse(c.pattern);
    ASSERT_TRUE(pattern.ok()) << c.pattern;
    const std::optional<UrlComponents> url = url_components("https://h/" + c.path);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(pattern.value().matches(*url), c.matches) << c.pattern;
  }
}

TEST(UrlPattern, KeepsItsSourceText) {
  Result<UrlPattern> pattern = UrlPattern::parse("https://*.example.com/*");
  ASSERT_TRUE(pattern.ok());
  EXPECT_EQ(pattern.value().source(), "https://*.example.com/*");
}

TEST(UrlPattern, RejectsStringsWithoutProtocolOrWithALoneTrailingBackslash) {
  // The last text ends in a single backslash, which has no character left to escape. With two, as
  // checked after the loop, the first escapes the second.
  for (const char* text : {"example.com/*", "/books/:id", "https://example.com/\\"}) {
    EXPECT_FALSE(UrlPattern::parse(text).ok()) << text;
  }
  EXPECT_TRUE(UrlPattern::parse("https://example.com/\\\\").ok());
}

}  // namespace
}  // namespace quarvex::util
