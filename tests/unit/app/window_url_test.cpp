/*
 * Runs parse_window_url over two tables of address texts, one of accepted forms and one of refused
 * ones. An accepted text must come back unchanged inside the variant alternative for its kind:
 * http and https addresses are external, other schemes are custom protocol, and text without a
 * scheme is an app path. A refused text must give an error instead of a value.
 */
#include "app/window_url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace quarvex::app {
namespace {

using ::testing::HasSubstr;

struct AddressCase {
  std::string text;
  WindowUrl expected;
};

// GoogleTest finds this through argument-dependent lookup, so a failing case is reported by its
// address text instead of a byte dump of the struct.
void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.text; }

class WindowAddressKinds : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WindowAddressKinds, KeepsTheTextUnderItsKind) {
  const util::Result<WindowUrl> parsed = parse_window_url(GetParam().text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_TRUE(parsed.value() == GetParam().expected) << "kind index " << parsed.value().index();
}

INSTANTIATE_TEST_SUITE_P(
    All, WindowAddressKinds,
    ::testing::Values(
        AddressCase{"https://editor.example.com/", ExternalUrl{"https://editor.example.com/"}},
        AddressCase{"http://127.0.0.1:8080/a?b=c#d", ExternalUrl{"http://127.0.0.1:8080/a?b=c#d"}},
        AddressCase{"HTTPS://EXAMPLE.COM/", ExternalUrl{"HTTPS://EXAMPLE.COM/"}},
        AddressCase{"quarvex://localhost/index.html",
                    CustomProtocolUrl{"quarvex://localhost/index.html"}},
        AddressCase{"httpx://example.com/", CustomProtocolUrl{"httpx://example.com/"}},
        AddressCase{"about:blank", CustomProtocolUrl{"about:blank"}},
        AddressCase{"index.html", AppPath{"index.html"}},
        AddressCase{"sub/page.html", AppPath{"sub/page.html"}},
        AddressCase{"/sub/page.html?tab=2#top", AppPath{"/sub/page.html?tab=2#top"}},
        AddressCase{"my page.html", AppPath{"my page.html"}},
        AddressCase{"page.html?next=https://example.com/",
                    AppPath{"page.html?next=https://example.com/"}}));

class WindowAddressFailures : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowAddressFailures, MatchNoVariant) {
  const util::Result<WindowUrl> parsed = parse_window_url(GetParam());
  ASSERT_FALSE(parsed.ok());
  EXPECT_THAT(parsed.error().message, HasSubstr("matched no variant of the window address form"));
}

INSTANTIATE_TEST_SUITE_P(All, WindowAddressFailures,
                         ::testing::Values("", "https://exa mple.com/", "http://[::1/",
                                           "quarvex:// localhost/"));

}  // namespace
}  // namespace quarvex::app
