/*
 * Counts lines within a window that opens with the first line to arrive once the previous window
 * is a second old; under one mutex, lines past the limit only raise a counter.
 */
#include "util/rate_limited_log.h"

namespace quarvex::util {

void RateLimitedLog::write(std::string_view line) {
  const std::lock_guard lock(mutex_);
  const auto now = clock_();
  if (written_this_second_ == 0 || now - second_start_ >= std::chrono::seconds(1)) {
    second_start_ = now;
    written_this_second_ = 0;
  }
  if (written_this_second_ == kLogLinesPerSecond) {
    ++left_out_;
    return;
  }
  ++written_this_second_;
  out_ << line;
  if (left_out_ > 0) out_ << " (" << left_out_ << " more like it were left out)";
  out_ << '\n';
  left_out_ = 0;
}

}  // namespace quarvex::util
