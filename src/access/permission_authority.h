#pragma once

#include <mutex>
#include <string_view>

#include "access/origin.h"
#include "access/permission_entry.h"
#include "access/permission_set.h"

namespace quarvex::access {

// What one look-up in the permission set tells the access decision.
struct AccessLookup {
  AccessResult access{};
  bool app_manifest = false;
};

// Keeps the permission set for the life of the process and answers access questions under its
// lock, so every look-up sees the set whole.
class PermissionAuthority {
 public:
  explicit PermissionAuthority(PermissionSet set) : set_(std::move(set)) {}

  // A denied entry matching the origin refuses outright; otherwise the allowed entries that match
  // the origin and the labels, copied out before the lock is released.
  AccessLookup look_up(std::string_view command, std::string_view window_label,
                       std::string_view webview_label, const Origin& origin) const;

 private:
  mutable std::mutex mutex_;
  const PermissionSet set_;
};

}  // namespace quarvex::access
