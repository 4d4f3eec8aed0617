#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "access/permission_entry.h"
#include "access/permission_manifest.h"
#include "util/result.h"

namespace quarvex::access {

// Command key -> entries, ordered byte-wise and looked up by exact key.
using CommandTable = std::map<std::string, std::vector<ResolvedEntry>, std::less<>>;

// The access-control data of the bridge, fixed when the program is built: the manifests that
// define the permissions and the tables resolved from them.
class PermissionSet {
 public:
  // Grants nothing.
  PermissionSet() = default;
  PermissionSet(Manifests manifests, CommandTable allowed, CommandTable denied, bool app_manifest)
      : manifests_(std::move(manifests)),
        allowed_(std::move(allowed)),
        denied_(std::move(denied)),
        app_manifest_(app_manifest) {}

  // Empty when the key has no entry.
  std::span<const ResolvedEntry> allowed_entries(std::string_view command_key) const;
  std::span<const ResolvedEntry> denied_entries(std::string_view command_key) const;
  // Set when application commands are subject to the permission check too.
  bool has_app_manifest() const { return app_manifest_; }

  const Manifests& manifests() const { return manifests_; }
  const CommandTable& allowed_table() const { return allowed_; }
  const CommandTable& denied_table() const { return denied_; }

 private:
  Manifests manifests_;
  CommandTable allowed_;
  CommandTable denied_;
  bool app_manifest_ = false;
};

// Permission references given to some windows and web views, for pages of local origin.
struct Grant {
  std::vector<std::string> permissions{};
  std::vector<std::string> windows{};
  std::vector<std::string> webviews{};
};

// Expands the grant's references (qualified `<manifest key>:<identifier>`, naming a permission or
// a set) into the tables: one entry per command key. Fails on an unknown reference or a label
// pattern that does not compile.
util::Result<PermissionSet> resolve_permission_set(Manifests manifests, const Grant& grant);

// The program's set: the `core` default set granted to the window "main". A failure is fatal.
PermissionSet build_permission_set();

}  // namespace quarvex::access
