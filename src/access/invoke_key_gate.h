#pragma once

#include <iostream>
#include <string_view>

#include "access/invoke_key.h"
#include "util/rate_limited_log.h"

namespace quarvex::access {

// Where every call of a page first shows its invoke key. A call without the right one goes no
// further and leaves a line in the diagnostics, which names neither key; a page can send such
// calls by the million, so the lines are rate-limited. Callable from any thread.
class InvokeKeyGate {
 public:
  explicit InvokeKeyGate(const InvokeKey& key, std::ostream& diagnostics = std::cerr,
                         util::RateLimitedLog::Clock clock = std::chrono::steady_clock::now)
      : key_(key), diagnostics_(diagnostics, std::move(clock)) {}

  bool admits(std::string_view candidate) const;

 private:
  const InvokeKey& key_;
  mutable util::RateLimitedLog diagnostics_;
};

}  // namespace quarvex::access
