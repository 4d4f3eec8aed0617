#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/embedded_assets.h"
#include "util/result.h"

namespace quarvex::app {

// Content of the shell's own local origin, keyed by path: the folder embedded when the program is
// built, none in the product, where every local-origin request fails. The bytes are lent by the
// embedded files, which live as long as the program, so none are copied.
class AssetSet {
 public:
  AssetSet() = default;
  explicit AssetSet(std::span<const EmbeddedAsset> assets);

  // Called once while the runtime sets up.
  void set_up() {}

  std::optional<std::span<const uint8_t>> get(std::string_view key) const;
  std::span<const std::string> csp_hashes() const { return global_csp_hashes_; }
  std::span<const std::string> csp_hashes_for_page(std::string_view page) const;

 private:
  std::map<std::string, std::span<const uint8_t>, std::less<>> assets_;
  std::vector<std::string> global_csp_hashes_;
  std::map<std::string, std::vector<std::string>, std::less<>> page_csp_hashes_;
};

// The keys tried for a request path, in order: the key, key + ".html", key + "/index.html",
// "index.html".
std::vector<std::string> asset_lookup_keys(std::string_view request_path);

struct FoundAsset {
  std::string key;
  std::span<const uint8_t> bytes;
};

// The asset answering a request path of the local origin, or "asset not found: " + path.
util::Result<FoundAsset> resolve_asset(const AssetSet& assets, std::string_view request_path);

// The media type of an asset by the extension of its key; none for an unknown extension.
std::optional<std::string_view> asset_media_type(std::string_view key);

}  // namespace quarvex::app
