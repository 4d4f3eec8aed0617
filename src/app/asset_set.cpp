/*
 * Finds embedded content for a request path and names its media type. The path is decoded and
 * trimmed to a key, the key is widened to a list of candidates, and the first one present in the
 * set wins. As `index.html` closes that list, a path that names nothing still gets the index page
 * where the set has one.
 */
#include "app/asset_set.h"

#include <utility>

#include "util/percent_decode.h"

namespace quarvex::app {
namespace {

constexpr std::string_view kIndexPage = "index.html";

// The engine runs module scripts and applies style sheets only when served with their own media
// type, which sniffing does not find; the other types spare it the guess.
constexpr std::pair<std::string_view, std::string_view> kMediaTypes[] = {
    {"html", "text/html"},      {"htm", "text/html"},         {"js", "text/javascript"},
    {"mjs", "text/javascript"}, {"css", "text/css"},          {"json", "application/json"},
    {"svg", "image/svg+xml"},   {"png", "image/png"},         {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},     {"gif", "image/gif"},         {"webp", "image/webp"},
    {"ico", "image/x-icon"},    {"wasm", "application/wasm"}, {"woff", "font/woff"},
    {"woff2", "font/woff2"},    {"ttf", "font/ttf"},          {"txt", "text/plain"},
};

std::string normalized_key(std::string_view request_path) {
  // One trailing slash goes before decoding and one leading slash after it, so an escaped slash at
  // the end is kept. `/docs/` becomes `docs`, and `/` becomes empty, which means the index page.
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string key = util::percent_decode_lossy(request_path);
  if (key.empty()) return std::string(kIndexPage);
  if (key.front() == '/') key.erase(0, 1);
  return key;
}

}  // namespace

AssetSet::AssetSet(std::span<const EmbeddedAsset> assets) {
  // `emplace` keeps the first asset when a key is repeated.
  for (const EmbeddedAsset& asset : assets) assets_.emplace(asset.key, asset.bytes);
}

std::optional<std::span<const uint8_t>> AssetSet::get(std::string_view key) const {
  auto found = assets_.find(key);
  // An asset without bytes is still found, as an empty span; only a missing key gives none.
  if (found == assets_.end()) return std::nullopt;
  return found->second;
}

std::span<const std::string> AssetSet::csp_hashes_for_page(std::string_view page) const {
  auto found = page_csp_hashes_.find(page);
  if (found == page_csp_hashes_.end()) return {};
  return found->second;
}

std::vector<std::string> asset_lookup_keys(std::string_view request_path) {
  std::string key = normalized_key(request_path);
  return {key, key + ".html", key + "/index.html", std::string(kIndexPage)};
}

util::Result<FoundAsset> resolve_asset(const AssetSet& assets, std::string_view request_path) {
  for (std::string& key : asset_lookup_keys(request_path)) {
    // Returns the key that matched, not the one asked for: `/about` found as `about.html` carries
    // the extension that `asset_media_type` needs.
    if (auto bytes = assets.get(key)) return FoundAsset{std::move(key), *bytes};
  }
  return util::Error{"asset not found: " + std::string(request_path)};
}

std::optional<std::string_view> asset_media_type(std::string_view key) {
  const size_t dot = key.rfind('.');
  // A slash after the last dot puts the dot in a folder name: `v1.2/readme` has no extension.
  if (dot == std::string_view::npos || key.find('/', dot) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view extension = key.substr(dot + 1);
  for (const auto& [known, media_type] : kMediaTypes) {
    // Compared byte for byte, so `PNG` is not recognised.
    if (extension == known) return media_type;
  }
  return std::nullopt;
}

}  // namespace quarvex::app
