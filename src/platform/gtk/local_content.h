#pragma once

#include <webkit2/webkit2.h>

#include "app/asset_set.h"

namespace quarvex::platform::gtk {

// Serves `assets` at the shell's local origin, `quarvex://localhost/`, in every web view of
// `context`. The assets must outlive the context.
void serve_local_content(WebKitWebContext* context, const app::AssetSet& assets);

}  // namespace quarvex::platform::gtk
