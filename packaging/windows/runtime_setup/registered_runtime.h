#pragma once

#include <optional>
#include <string>

namespace quarvex::installer {

// The version of a web engine runtime that Microsoft's updater registered for all users or for
// the current user (its documented "pv" values), if any.
struct RegisteredRuntime {
  std::wstring version;
  bool for_all_users;
};

std::optional<RegisteredRuntime> registered_runtime();

}  // namespace quarvex::installer
