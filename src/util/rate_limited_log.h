#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <ostream>
#include <string_view>

namespace quarvex::util {

// Lines of one kind that a page can cause as often as it likes.
inline constexpr size_t kLogLinesPerSecond = 3;

// Writes lines of one kind to a log, at most kLogLinesPerSecond in each second, so that a page
// cannot fill the user's log. The first line written after some were left out says how many.
// Callable from any thread.
class RateLimitedLog {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit RateLimitedLog(std::ostream& out, Clock clock = std::chrono::steady_clock::now)
      : out_(out), clock_(std::move(clock)) {}

  // `line` without its line feed.
  void write(std::string_view line);

 private:
  std::mutex mutex_;
  std::ostream& out_;
  Clock clock_;
  std::chrono::steady_clock::time_point second_start_{};
  size_t written_this_second_ = 0;
  size_t left_out_ = 0;
};

}  // namespace quarvex::util
