#include "platform/win32/local_content.h"

namespace quarvex::platform::win32 {

constexpr int kNotFound = 404;

access::HttpResponse local_content_response(const app::AssetSet& assets, const std::string& path) {
  auto found = app::resolve_asset(assets, path);
  if (!found) {
    const std::string& reason = found.error().message;
    return {kNotFound, {{"Content-Type", "text/plain"}}, {reason.begin(), reason.end()}};
  }
  const auto bytes = found.value().bytes;
  access::HttpResponse response{.body = {bytes.begin(), bytes.end()}};
  // Without a media type the engine sniffs one, as it would for a file.
  if (auto media_type = app::asset_media_type(found.value().key)) {
    response.headers.emplace("Content-Type", std::string(*media_type));
  }
  return response;
}

}  // namespace quarvex::platform::win32
