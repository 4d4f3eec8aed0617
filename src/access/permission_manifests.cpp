/*
 * Turns the command group tables into permission manifests and derives the strings that tie
 * permissions to commands. Each group yields a manifest with allow and deny permissions, while
 * `core` holds only a default set that refers to the defaults of other manifests. References stay
 * plain text here, so one that names no manifest shows up only when it is expanded.
 */
#include "access/permission_manifests.h"

#include "access/command_groups.h"

namespace quarvex::access {
namespace {

constexpr std::string_view kCoreManifestKey = "core";

// Manifests whose default sets make up the `core` default set, in its stored order; `log` is not
// among them.
constexpr std::string_view kCoreDefaultMembers[] = {
    "core:path",  "core:event",     "core:window", "core:webview", "core:app",
    "core:image", "core:resources", "core:menu",   "core:tray",
};

PermissionManifest group_manifest(const CommandGroup& group) {
  PermissionManifest manifest;
  PermissionSetRecord defaults{.identifier = kDefaultSetIdentifier};
  for (const GroupCommand& command : group.commands) {
    std::string allow = permission_identifier("allow", command.name);
    std::string deny = permission_identifier("deny", command.name);
    // Stored as a bare identifier, which the expansion looks up in this same manifest, so it must
    // equal the key of the permission emplaced below.
    if (command.by_default == ByDefault::kAllowed) defaults.permissions.push_back(allow);
    manifest.permissions.emplace(
        allow, Permission{.identifier = allow, .allowed_commands = {std::string(command.name)}});
    manifest.permissions.emplace(
        deny, Permission{.identifier = deny, .denied_commands = {std::string(command.name)}});
  }
  manifest.default_set = std::move(defaults);
  return manifest;
}

PermissionManifest core_manifest() {
  PermissionSetRecord defaults{.identifier = kDefaultSetIdentifier};
  for (std::string_view manifest_key : kCoreDefaultMembers) {
    // `core:window` becomes `core:window:default`, which the expansion splits at the last colon
    // into the manifest `core:window` and the identifier `default`.
    defaults.permissions.push_back(std::string(manifest_key) + ":" + kDefaultSetIdentifier);
  }
  return PermissionManifest{.default_set = std::move(defaults)};
}

}  // namespace

std::string permission_identifier(std::string_view action, std::string_view command) {
  std::string identifier = std::string(action) + "-" + std::string(command);
  // Command names that differ only in `_` and `-` share an identifier, and `emplace` keeps the
  // first.
  for (char& c : identifier) {
    if (c == '_') c = '-';
  }
  return identifier;
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
  constexpr std::string_view kCoreNamespacePrefix = "core:";
  // The prefix counts only with its colon: `core:window` gives `window`, while a key without it
  // stays whole.
  if (manifest_key.starts_with(kCoreNamespacePrefix)) {
    manifest_key.remove_prefix(kCoreNamespacePrefix.size());
  }
  std::string key(kPluginCommandPrefix);
  key.append(manifest_key).append("|").append(command);
  return key;
}

Manifests build_permission_manifests() {
  Manifests manifests;
  manifests.emplace(kCoreManifestKey, core_manifest());
  for (const CommandGroup& group : kCommandGroups) {
    manifests.emplace(group.manifest_key, group_manifest(group));
  }
  return manifests;
}

}  // namespace quarvex::access
