/*
 * Classifies page URLs as local or remote under both protocol address forms, and checks when the
 * build settings yield a frontend distribution address. Each table row names a form, an optional
 * distribution URL, a page URL and the expected side, and one test body runs all the tables with
 * "asset" registered as an added protocol. A page is local if it sits at the address of the
 * program's protocol or an added one, or if its scheme, host and port equal those of the
 * distribution.
 */
#include "access/origin.h"

#include <gtest/gtest.h>

namespace quarvex::access {
namespace {

// A null frontend_dist leaves the build setting untouched, so only the protocol addresses can make
// the page local.
struct OriginCase {
  ProtocolAddressForm form;
  const char* frontend_dist;
  const char* page_url;
  bool local;
};

constexpr auto kSubdomain = ProtocolAddressForm::kLocalhostSubdomain;
constexpr auto kScheme = ProtocolAddressForm::kSchemeAtLocalhost;

class OriginClassification : public testing::TestWithParam<OriginCase> {
 protected:
  OriginClassification() { protocols_.add("asset"); }

  CustomProtocolRegistry protocols_;
};

TEST_P(OriginClassification, SortsPagesIntoLocalAndRemote) {
  const OriginCase& c = GetParam();
  app::BuildSettings build;
  if (c.frontend_dist != nullptr) build.frontend_dist_url = c.frontend_dist;
  const OriginClassifier classifier(c.form, frontend_dist_address(build), protocols_);

  const Origin origin = classifier.classify(c.page_url);

  EXPECT_EQ(std::holds_alternative<LocalOrigin>(origin), c.local) << c.page_url;
  if (const auto* remote = std::get_if<RemoteOrigin>(&origin)) {
    // A remote origin carries the page URL exactly as it was given.
    EXPECT_EQ(remote->url, c.page_url);
  }
}

// In the subdomain form the scheme must be http or https and the host must be "quarvex.localhost",
// on whatever port. The host is compared in its parsed form, so capitals and "%2E" for the dot
// make no difference. The same name at the start of a longer host or in the path does not count.
INSTANTIATE_TEST_SUITE_P(
    PseudoHost, OriginClassification,
    testing::Values(OriginCase{kSubdomain, nullptr, "http://quarvex.localhost", true},
                    OriginCase{kSubdomain, nullptr, "https://quarvex.localhost/index.html", true},
                    OriginCase{kSubdomain, nullptr, "http://quarvex.localhost:9999/", true},
                    OriginCase{kSubdomain, nullptr, "https://quarvex.localhost:1/", true},
                    OriginCase{kSubdomain, nullptr, "HTTPS://QUARVEX.LocalHost/", true},
                    OriginCase{kSubdomain, nullptr, "http://quarvex%2Elocalhost/", true},
                    OriginCase{kSubdomain, nullptr, "ftp://quarvex.localhost/", false},
                    OriginCase{kSubdomain, nullptr, "ws://quarvex.localhost/", false},
                    OriginCase{kSubdomain, nullptr, "quarvex://localhost/", false},
                    OriginCase{kSubdomain, nullptr, "https://quarvex.localhost.evil.org/", false},
                    OriginCase{kSubdomain, nullptr, "https://evil.org/quarvex.localhost", false},
                    OriginCase{kSubdomain, nullptr, "https://editor.quarvex.com/", false},
                    OriginCase{kSubdomain, nullptr, "http://localhost/", false},
                    // No absolute URL: nothing local can be told from it.
                    OriginCase{kSubdomain, nullptr, "quarvex.localhost/index.html", false},
                    OriginCase{kScheme, nullptr, "//localhost/", false}));

// The label before ".localhost" must be a registered protocol: "asset" is, "other" and an empty
// label are not. ".localhost" must also end the host, which rules out
// "asset.localhost.example.com".
INSTANTIATE_TEST_SUITE_P(
    AddedProtocols, OriginClassification,
    testing::Values(OriginCase{kSubdomain, nullptr, "http://asset.localhost/a.png", true},
                    OriginCase{kSubdomain, nullptr, "https://ASSET.localhost:8080/", true},
                    OriginCase{kSubdomain, nullptr, "http://asset.example.com/", false},
                    OriginCase{kSubdomain, nullptr, "http://asset.localhost.example.com/", false},
                    OriginCase{kSubdomain, nullptr, "http://other.localhost/", false},
                    OriginCase{kSubdomain, nullptr, "http://.localhost/", false},
                    OriginCase{kSubdomain, nullptr, "asset://localhost/", false}));

INSTANTIATE_TEST_SUITE_P(
    SchemeAtLocalhost, OriginClassification,
    testing::Values(OriginCase{kScheme, nullptr, "quarvex://localhost/", true},
                    OriginCase{kScheme, nullptr, "quarvex://localhost:3000/x", true},
                    OriginCase{kScheme, nullptr, "quarvex://other/", false},
                    OriginCase{kScheme, nullptr, "http://quarvex.localhost/", false},
                    OriginCase{kScheme, nullptr, "asset://localhost/a.png", true},
                    OriginCase{kScheme, nullptr, "asset://example.com/", false},
                    OriginCase{kScheme, nullptr, "other://localhost/", false},
                    OriginCase{kScheme, nullptr, "https://editor.quarvex.com/", false}));

// An IP host is local only as the frontend distribution, port included.
INSTANTIATE_TEST_SUITE_P(
    FrontendDistribution, OriginClassification,
    testing::Values(
        OriginCase{kSubdomain, nullptr, "http://127.0.0.1:1420/", false},
        OriginCase{kSubdomain, "http://127.0.0.1:1420", "http://127.0.0.1:1420/a", true},
        OriginCase{kSubdomain, "http://127.0.0.1:1420", "http://127.0.0.1:1421/", false},
        OriginCase{kSubdomain, "http://127.0.0.1:1420", "https://127.0.0.1:1420/", false},
        OriginCase{kSubdomain, "http://127.0.0.1:1420", "http://127.0.0.1/", false},
        OriginCase{kSubdomain, "http://127.0.0.1:1420", "http://127.0.0.2:1420/", false},
        OriginCase{kScheme, "https://app.example.com/", "https://app.example.com:443/x", true},
        OriginCase{kSubdomain, "https://app.example.com/", "https://app.example.com:444/", false},
        OriginCase{kSubdomain, "http://[::1]:8080/", "http://[::1]:8080/", true},
        OriginCase{kSubdomain, "dist/index.html", "http://dist/", false}));

// An unset value and a relative path both give no address, so such builds have no page that is
// local through the distribution.
TEST(FrontendDistAddress, IsGivenOnlyForAnAbsoluteUrl) {
  app::BuildSettings build;
  EXPECT_FALSE(frontend_dist_address(build).has_value());
  build.frontend_dist_url = "../dist";
  EXPECT_FALSE(frontend_dist_address(build).has_value());
  build.frontend_dist_url = "http://127.0.0.1:1420/";
  ASSERT_TRUE(frontend_dist_address(build).has_value());
  EXPECT_EQ(frontend_dist_address(build)->scheme, "http");
  EXPECT_EQ(frontend_dist_address(build)->host, "127.0.0.1");
  EXPECT_EQ(frontend_dist_address(build)->port, 1420);
}

}  // namespace
}  // namespace quarvex::access
