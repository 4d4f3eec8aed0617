#pragma once

#include <string>

#include "access/http_message.h"
#include "app/asset_set.h"

namespace quarvex::platform::win32 {

// The answer of the shell's local origin to `path` (still percent-encoded): the asset with its
// media type when it has one, else 404 with the reason as text.
access::HttpResponse local_content_response(const app::AssetSet& assets, const std::string& path);

}  // namespace quarvex::platform::win32
