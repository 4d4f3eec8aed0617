#include "app/asset_set.h"

#include "util/percent_decode.h"

namespace quarvex::app {
namespace {

constexpr std::string_view kIndexPage = "index.html";

std::string normalized_key(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string key = util::percent_decode_lossy(request_path);
  if (key.empty()) return std::string(kIndexPage);
  if (key.front() == '/') key.erase(0, 1);
  return key;
}

}  // namespace

AssetSet::AssetSet(std::map<std::string, std::vector<uint8_t>> assets)
    : assets_(assets.begin(), assets.end()) {}

std::optional<std::span<const uint8_t>> AssetSet::get(std::string_view key) const {
  auto found = assets_.find(key);
  if (found == assets_.end()) return std::nullopt;
  return std::span<const uint8_t>(found->second);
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

util::Result<std::span<const uint8_t>> find_asset(const AssetSet& assets,
                                                  std::string_view request_path) {
  for (const std::string& key : asset_lookup_keys(request_path)) {
    if (auto bytes = assets.get(key)) return *bytes;
  }
  return util::Error{"asset not found: " + std::string(request_path)};
}

}  // namespace quarvex::app
