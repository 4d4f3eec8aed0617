#pragma once

#include <chrono>
#include <optional>

namespace quarvex::window {

// Whether a web view whose page process crashed gets its page reloaded: the engines leave such a
// view blank (or on an error page) with nothing a user could do to bring the page back. A process
// that crashes again soon after such a reload is left dead, so that a page that always crashes
// cannot keep the shell reloading.
class CrashReloadRule {
 public:
  bool allows_reload(std::chrono::steady_clock::time_point now) {
    if (last_reload_ && now - *last_reload_ < kCrashLoopWindow) return false;
    last_reload_ = now;
    return true;
  }

 private:
  static constexpr std::chrono::seconds kCrashLoopWindow{30};

  std::optional<std::chrono::steady_clock::time_point> last_reload_;
};

}  // namespace quarvex::window
