/*
 * Keeps the web views by label under one lock. A lookup hands back a copy, so the caller can go on
 * using it after another thread has removed or replaced the entry.
 */
#include "bridge/events/event_webviews.h"

namespace quarvex::bridge::events {

void EventWebViews::add(WebViewEvaluator webview) {
  std::lock_guard lock(mutex_);
  // Taken out first, so that the key does not depend on the object the next line moves from.
  std::string label = webview.label();
  webviews_.insert_or_assign(std::move(label), std::move(webview));
}

void EventWebViews::remove(std::string_view label) {
  std::lock_guard lock(mutex_);
  if (const auto found = webviews_.find(label); found != webviews_.end()) webviews_.erase(found);
}

std::optional<WebViewEvaluator> EventWebViews::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  const auto found = webviews_.find(label);
  if (found == webviews_.end()) return std::nullopt;
  return found->second;
}

}  // namespace quarvex::bridge::events
