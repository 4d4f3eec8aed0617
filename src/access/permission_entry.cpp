/*
 * Decides whether an entry applies to a request: by the kind of its origin and, for remote pages,
 * the URL, and separately by the label patterns.
 */
#include "access/permission_entry.h"

#include <algorithm>

namespace quarvex::access {
namespace {

// An empty list matches nothing, so an entry with neither window nor web view patterns fits no
// label.
bool any_matches(const std::vector<util::Glob>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns,
                             [label](const util::Glob& pattern) { return pattern.matches(label); });
}

}  // namespace

bool ResolvedEntry::matches_origin(const Origin& origin) const {
  // A remote origin needs a remote context, URL components and a pattern match; without components
  // the entry is refused.
  if (const auto* remote = std::get_if<RemoteOrigin>(&origin)) {
    const auto* remote_context = std::get_if<RemoteContext>(&context);
    return remote_context != nullptr && remote->components &&
           remote_context->urls.matches(*remote->components);
  }
  return std::holds_alternative<LocalContext>(context);
}

bool ResolvedEntry::matches_labels(std::string_view webview_label,
                                   std::string_view window_label) const {
  return any_matches(webviews, webview_label) || any_matches(windows, window_label);
}

}  // namespace quarvex::access
