#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "util/ascii_case_less.h"

namespace quarvex::access {

// Names of the URI scheme protocols that the application or its plugins add, shared by every web
// view. Names compare without regard to ASCII case, as schemes and host names do.
class CustomProtocolRegistry {
 public:
  void add(std::string name);
  bool contains(std::string_view name) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string, util::AsciiCaseLess> names_;
};

}  // namespace quarvex::access
