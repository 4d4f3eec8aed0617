#pragma once

#include <string>

#include "access/plugin_registry.h"
#include "bridge/page_platform.h"
#include "port/platform.h"
#include "shell/window_registry.h"
#include "util/result.h"

namespace quarvex::runtime {

// Registers the `window`, `webview` and `path` namespaces, which answer from the application's
// windows and from the desktop. Fails when a name is taken.
util::Status register_window_plugins(access::PluginRegistry& registry,
                                     shell::WindowRegistry& windows, port::Platform& platform,
                                     std::string identifier);

}  // namespace quarvex::runtime
