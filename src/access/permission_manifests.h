#pragma once

#include <string>
#include <string_view>

#include "access/permission_manifest.h"

namespace quarvex::access {

// Command keys of plugin commands begin with this; other keys name application commands.
inline constexpr std::string_view kPluginCommandPrefix = "plugin:";

// "plugin:window|title" for ("core:window", "title"): the manifest key without its "core:".
std::string command_key(std::string_view manifest_key, std::string_view command);

// "allow-set-title" for ("allow", "set_title").
std::string permission_identifier(std::string_view action, std::string_view command);

// The manifests of the command groups' tables: an allow and a deny permission for every command,
// and the default sets, with the `core` default set gathering those of the groups.
Manifests build_permission_manifests();

}  // namespace quarvex::access
