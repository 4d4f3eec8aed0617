#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/web_view_target.h"

namespace quarvex::bridge::events {

// The web views that events can reach, by label. Emissions come from any thread, so the
// directory has a lock of its own; it is never held together with the listener registry's.
class EventWebViews {
 public:
  // Replaces a web view of the same label.
  void add(WebViewEvaluator webview);
  void remove(std::string_view label);
  std::optional<WebViewEvaluator> find(std::string_view label) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, WebViewEvaluator, std::less<>> webviews_;
};

}  // namespace quarvex::bridge::events
