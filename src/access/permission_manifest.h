#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarvex::access {

// The identifier of every manifest's default set.
inline constexpr char kDefaultSetIdentifier[] = "default";

// Allows or denies commands of its manifest's namespace.
struct Permission {
  std::string identifier;
  std::vector<std::string> allowed_commands{};
  std::vector<std::string> denied_commands{};
};

// A named group of permission references: a bare identifier names a permission or set of the same
// manifest, `<manifest key>:<identifier>` one of another manifest.
struct PermissionSetRecord {
  std::string identifier;
  std::string description{};
  std::vector<std::string> permissions{};
};

struct PermissionManifest {
  std::optional<PermissionSetRecord> default_set{};
  std::map<std::string, Permission, std::less<>> permissions{};
  std::map<std::string, PermissionSetRecord, std::less<>> permission_sets{};
};

// Keyed by manifest key, such as "core:window".
using Manifests = std::map<std::string, PermissionManifest, std::less<>>;

}  // namespace quarvex::access
