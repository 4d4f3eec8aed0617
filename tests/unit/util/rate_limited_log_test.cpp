/*
 * Runs RateLimitedLog on a clock that moves only when a test calls advance, so no test waits for
 * real time. The log writes into a string stream, which lines() splits for comparison.
 */
#include "util/rate_limited_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quarvex::util {
namespace {

using std::chrono::milliseconds;

class RateLimitedLogTest : public ::testing::Test {
 protected:
  // The lines written so far.
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

  void advance(milliseconds by) { now_ += by; }
  void write_times(size_t count) {
    for (size_t i = 0; i < count; ++i) log_.write("dropped");
  }

  std::chrono::steady_clock::time_point now_{};
  std::ostringstream out_;
  // Declared after now_ and out_ because members are initialised in that order and the log uses
  // both.
  RateLimitedLog log_{out_, [this] { return now_; }};
};

TEST_F(RateLimitedLogTest, WritesAFewLinesASecondAndCountsTheRestInTheNextOne) {
  write_times(1000);
  EXPECT_EQ(lines(), std::vector<std::string>(kLogLinesPerSecond, "dropped"));

  advance(milliseconds(999));
  write_times(1);
  EXPECT_EQ(lines().size(), kLogLinesPerSecond) << "still the same second";

  advance(milliseconds(1));
  write_times(2);
  const std::vector<std::string> written = lines();
  ASSERT_EQ(written.size(), kLogLinesPerSecond + 2);
  // The first burst left out 1000 - kLogLinesPerSecond lines and the write at 999 ms one more,
  // hence the + 1.
  EXPECT_EQ(
      written[kLogLinesPerSecond],
      "dropped (" + std::to_string(1000 - kLogLinesPerSecond + 1) + " more like it were left out)");
  EXPECT_EQ(written.back(), "dropped") << "the count is given once";
}

TEST_F(RateLimitedLogTest, LeavesNothingOutWhileLinesStayUnderTheRate) {
  // Each batch uses up the whole allowance without passing it, so no line carries a count.
  for (int second = 0; second < 5; ++second) {
    write_times(kLogLinesPerSecond);
    advance(milliseconds(1000));
  }
  EXPECT_EQ(lines(), std::vector<std::string>(5 * kLogLinesPerSecond, "dropped"));
}

}  // namespace
}  // namespace quarvex::util
