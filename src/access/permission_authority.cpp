/*
 * Finds the entries that permit a command for an origin and a pair of labels, testing denials
 * first and then collecting allowed entries in table order.
 */
#include "access/permission_authority.h"

#include <algorithm>

namespace quarvex::access {

AccessLookup PermissionAuthority::look_up(std::string_view command, std::string_view window_label,
                                          std::string_view webview_label,
                                          const Origin& origin) const {
  std::lock_guard lock(mutex_);
  AccessLookup lookup{.app_manifest = set_.has_app_manifest()};
  // A denial looks at the origin alone; the window and web view patterns of its entry do not
  // narrow it.
  const bool denied = std::ranges::any_of(set_.denied_entries(command), [&](const auto& entry) {
    return entry.matches_origin(origin);
  });
  if (denied) return lookup;
  for (const ResolvedEntry& entry : set_.allowed_entries(command)) {
    // The labels swap places here: `matches_labels` takes the web view first, and a mix-up would
    // still compile.
    if (entry.matches_origin(origin) && entry.matches_labels(webview_label, window_label)) {
      lookup.access.push_back(entry);
    }
  }
  return lookup;
}

}  // namespace quarvex::access
