/*
 * Resolves a grant of permission references into two tables, allowed and denied, from command key
 * to entries. References are first expanded into a flat list of permissions; the commands of each
 * then become keys, and a new key gets an entry built from the grant's patterns. Errors travel
 * back as results until `build_permission_set`, which treats one as fatal. The expanded list
 * points into the manifests, so they must stay in place and unchanged until both tables are
 * filled.
 */
#include "access/permission_set.h"

#include <set>

#include "access/permission_manifests.h"
#include "util/fatal.h"

namespace quarvex::access {
namespace {

constexpr char kMainWindowLabel[] = "main";
constexpr char kCoreDefaultSet[] = "core:default";

// Borrows from the manifests: the view refers to a map key and the pointer to a map value, so
// neither may outlive them.
struct ResolvedPermission {
  std::string_view manifest_key;
  const Permission* permission;
};

// Expands references depth-first in stored order; a set met again is skipped, which also ends
// reference cycles.
class ReferenceExpander {
 public:
  explicit ReferenceExpander(const Manifests& manifests) : manifests_(manifests) {}

  util::Status expand(std::string_view referring_manifest, std::string_view reference) {
    std::string_view manifest_key = referring_manifest;
    std::string_view identifier = reference;
    // The last colon splits the reference, because manifest keys may contain colons themselves:
    // `core:window:default` gives `core:window` and `default`. A bare `allow-set-title` stays with
    // the referring manifest.
    if (const size_t colon = reference.rfind(':'); colon != std::string_view::npos) {
      manifest_key = reference.substr(0, colon);
      identifier = reference.substr(colon + 1);
    }
    const auto manifest = manifests_.find(manifest_key);
    if (manifest == manifests_.end()) {
      return util::Error{"permission \"" + std::string(reference) + "\" names no manifest"};
    }
    // Sets are tried first, so a set hides a permission of the same identifier.
    if (const PermissionSetRecord* set = find_set(manifest->second, identifier)) {
      return expand_set(manifest->first, *set);
    }
    const auto permission = manifest->second.permissions.find(identifier);
    if (permission == manifest->second.permissions.end()) {
      return util::Error{"unknown permission \"" + std::string(reference) + "\""};
    }
    // The stored view comes from the map key, since `manifest_key` may point into the caller's
    // reference string. A permission reached twice is listed twice; `add_commands` drops the
    // repeat.
    permissions_.push_back({manifest->first, &permission->second});
    return util::success();
  }

  const std::vector<ResolvedPermission>& permissions() const { return permissions_; }

 private:
  static const PermissionSetRecord* find_set(const PermissionManifest& manifest,
                                             std::string_view identifier) {
    // The default set lives apart from `permission_sets`; without one, `default` is looked up
    // there like other names.
    if (identifier == kDefaultSetIdentifier && manifest.default_set) return &*manifest.default_set;
    const auto set = manifest.permission_sets.find(identifier);
    return set == manifest.permission_sets.end() ? nullptr : &set->second;
  }

  util::Status expand_set(std::string_view manifest_key, const PermissionSetRecord& set) {
    // The set is marked before its members are visited; marked afterwards, a set that refers to
    // itself would recurse without end.
    if (!expanded_sets_.insert(std::string(manifest_key) + ":" + set.identifier).second) {
      return util::success();
    }
    for (const std::string& member : set.permissions) {
      util::Status expanded = expand(manifest_key, member);
      if (!expanded) return expanded;
    }
    return util::success();
  }

  const Manifests& manifests_;
  std::set<std::string> expanded_sets_;
  std::vector<ResolvedPermission> permissions_;
};

util::Result<std::vector<util::Glob>> compile_patterns(const std::vector<std::string>& sources) {
  std::vector<util::Glob> patterns;
  for (const std::string& source : sources) {
    util::Result<util::Glob> pattern = util::Glob::compile(source);
    if (!pattern) return pattern.error();
    patterns.push_back(std::move(pattern).value());
  }
  return patterns;
}

// Each entry compiles its own patterns, so entries share nothing.
util::Result<ResolvedEntry> make_entry(const Grant& grant) {
  util::Result<std::vector<util::Glob>> windows = compile_patterns(grant.windows);
  if (!windows) return windows.error();
  util::Result<std::vector<util::Glob>> webviews = compile_patterns(grant.webviews);
  if (!webviews) return webviews.error();
  // The context is fixed to local, so a remote origin matches no entry made here.
  return ResolvedEntry{.context = LocalContext{},
                       .windows = std::move(windows).value(),
                       .webviews = std::move(webviews).value()};
}

// One grant yields one entry per command key, however many of its permissions name the command.
util::Status add_commands(CommandTable& table, std::string_view manifest_key,
                          const std::vector<std::string>& commands, const Grant& grant) {
  for (const std::string& command : commands) {
    std::string key = command_key(manifest_key, command);
    // The tables start empty for each grant, so a key already present holds an entry with the same
    // patterns, and a second would only duplicate it in the look-up result.
    if (table.contains(key)) continue;
    util::Result<ResolvedEntry> entry = make_entry(grant);
    if (!entry) return entry.error();
    table[std::move(key)].push_back(std::move(entry).value());
  }
  return util::success();
}

}  // namespace

// The span refers to the table's own vector and must not outlive the set.
std::span<const ResolvedEntry> PermissionSet::allowed_entries(std::string_view command_key) const {
  const auto found = allowed_.find(command_key);
  return found == allowed_.end() ? std::span<const ResolvedEntry>() : found->second;
}

std::span<const ResolvedEntry> PermissionSet::denied_entries(std::string_view command_key) const {
  const auto found = denied_.find(command_key);
  return found == denied_.end() ? std::span<const ResolvedEntry>() : found->second;
}

util::Result<PermissionSet> resolve_permission_set(Manifests manifests, const Grant& grant) {
  ReferenceExpander expander(manifests);
  for (const std::string& reference : grant.permissions) {
    util::Status expanded = expander.expand("", reference);
    if (!expanded) return expanded.error();
  }
  CommandTable allowed;
  CommandTable denied;
  for (const ResolvedPermission& resolved : expander.permissions()) {
    const Permission& permission = *resolved.permission;
    util::Status added =
        add_commands(allowed, resolved.manifest_key, permission.allowed_commands, grant);
    // Skipped after a failure, so the first error is kept. A command both allowed and denied lands
    // in both tables, and `look_up` lets the denial win where the origin matches.
    if (added)
      added = add_commands(denied, resolved.manifest_key, permission.denied_commands, grant);
    if (!added) return added.error();
  }
  return PermissionSet(std::move(manifests), std::move(allowed), std::move(denied), false);
}

PermissionSet build_permission_set() {
  // No web view patterns are given, so an entry matches through its window label alone.
  const Grant main_window{.permissions = {kCoreDefaultSet}, .windows = {kMainWindowLabel}};
  util::Result<PermissionSet> set =
      resolve_permission_set(build_permission_manifests(), main_window);
  if (!set) util::fatal("cannot build the permission set: " + set.error().message);
  return std::move(set).value();
}

}  // namespace quarvex::access
