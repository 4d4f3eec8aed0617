#include "app/asset_set.h"

#include <gtest/gtest.h>

#include <optional>

#include "util/percent_decode.h"

namespace quarvex::app {
namespace {

using Keys = std::vector<std::string>;

TEST(AssetLookup, TriesTheFourKeysInOrder) {
  struct Case {
    const char* path;
    Keys keys;
  };
  const Case cases[] = {
      {"/", {"index.html", "index.html.html", "index.html/index.html", "index.html"}},
      {"", {"index.html", "index.html.html", "index.html/index.html", "index.html"}},
      {"/docs/", {"docs", "docs.html", "docs/index.html", "index.html"}},
      {"/a%20b", {"a b", "a b.html", "a b/index.html", "index.html"}},
      {"//x", {"/x", "/x.html", "/x/index.html", "index.html"}},
  };
  for (const Case& c : cases) EXPECT_EQ(asset_lookup_keys(c.path), c.keys) << c.path;
}

TEST(AssetLookup, EmptySetFailsWithThePath) {
  auto found = resolve_asset(AssetSet(), "/app/page");
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error().message, "asset not found: /app/page");
}

TEST(AssetLookup, FallsBackThroughTheKeysAndNamesTheOneFound) {
  static constexpr uint8_t kDocs[] = {'d'}, kIndex[] = {'i'}, kPage[] = {'p'}, kPercent[] = {'%'};
  static constexpr EmbeddedAsset kFiles[] = {{"docs/index.html", kDocs},
                                             {"index.html", kIndex},
                                             {"page.html", kPage},
                                             {"100%.txt", kPercent}};
  const AssetSet assets(kFiles);
  struct Case {
    const char* path;
    const char* key;
    char first_byte;
  };
  const Case cases[] = {
      {"/docs", "docs/index.html", 'd'},
      {"/page", "page.html", 'p'},
      {"/missing", "index.html", 'i'},
      // Decoded once: "%25" is the percent sign itself, not the start of another escape.
      {"/100%25.txt", "100%.txt", '%'},
  };
  for (const Case& c : cases) {
    auto found = resolve_asset(assets, c.path);
    ASSERT_TRUE(found.ok()) << c.path;
    EXPECT_EQ(found.value().key, c.key) << c.path;
    EXPECT_EQ(static_cast<char>(found.value().bytes[0]), c.first_byte) << c.path;
  }
}

TEST(AssetMediaType, FollowsTheExtensionOfTheFileName) {
  struct Case {
    const char* key;
    std::optional<std::string_view> media_type;
  };
  const Case cases[] = {
      {"index.html", "text/html"},      {"app/main.mjs", "text/javascript"},
      {"style.css", "text/css"},        {"engine.wasm", "application/wasm"},
      {"archive.tar.gz", std::nullopt}, {"v1.2/README", std::nullopt},
      {"Makefile", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(asset_media_type(c.key), c.media_type) << c.key;
}

TEST(PercentDecode, ReplacesInvalidUtf8AndKeepsMalformedEscapes) {
  struct Case {
    const char* encoded;
    const char* decoded;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"%41%62", "Ab"},
      {"%E2%82%AC", "\u20ac"},
      {"%FF", "\ufffd"},
      {"%E2%82", "\ufffd"},
      {"%E2%82x", "\ufffdx"},
      {"%C0%AF", "\ufffd\ufffd"},
      {"%ED%A0%80", "\ufffd\ufffd\ufffd"},
      {"%F4%90%80%80", "\ufffd\ufffd\ufffd\ufffd"},
      {"%zz%4", "%zz%4"},
      {"100%", "100%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(util::percent_decode_lossy(c.encoded), c.decoded) << c.encoded;
}

}  // namespace
}  // namespace quarvex::app
