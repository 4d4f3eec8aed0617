#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quarvex::window {

// Which web view of a window has the keyboard focus, so that focus moving between web views of
// one window is not reported as the window's. The engine's focus handlers and the event loop
// share it, hence the lock.
class FocusRecord {
 public:
  // True when the window gains focus with this web view: none of its web views had it.
  bool gained(std::string_view webview_label);
  // True when the window loses focus with this web view: it is the one recorded, or none is.
  bool lost(std::string_view webview_label);

 private:
  std::mutex mutex_;
  std::optional<std::string> focused_;
};

}  // namespace quarvex::window
