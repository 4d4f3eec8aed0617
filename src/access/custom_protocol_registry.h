#pragma once

#include <boost/url/grammar/ci_string.hpp>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace quarvex::access {

// Names of the URI scheme protocols that the application or its plugins add, shared by every web
// view. Names compare without regard to ASCII case, as schemes and host names do.
class CustomProtocolRegistry {
 public:
  void add(std::string name);
  bool contains(std::string_view name) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string, boost::urls::grammar::ci_less> names_;
};

}  // namespace quarvex::access
