#pragma once

#include <optional>
#include <string>
#include <vector>

#include "access/permission_set.h"
#include "app/asset_set.h"
#include "app/config.h"
#include "app/default_window_icon.h"
#include "app/package_info.h"

namespace quarvex::access {

// Everything the runtime needs to run the application; built once at start-up, immutable after.
struct AppContext {
  Config config;
  PackageInfo package_info;
  Image default_window_icon;
  std::optional<Image> app_icon;
  AssetSet assets;
  access::PermissionSet permissions;
  std::optional<std::vector<std::string>> plugin_global_api_scripts;
};

// Fills every member from the program's constants. A value that does not parse is a fatal error.
AppContext build_context();

}  // namespace quarvex::access
