#pragma once

#include "access/permission_set.h"
#include "app/asset_set.h"
#include "app/config.h"
#include "app/default_window_icon.h"
#include "app/package_info.h"

namespace quarvex::access {

// Everything the runtime needs to run the application; built once at start-up, immutable after.
struct AppContext {
  app::Config config;
  app::PackageInfo package_info;
  app::Image default_window_icon;
  app::AssetSet assets;
  PermissionSet permissions;
};

// Fills every member from the program's constants. A value that does not parse is a fatal error.
AppContext build_context();

}  // namespace quarvex::access
