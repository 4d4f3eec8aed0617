#pragma once

#include <optional>
#include <string>

namespace quarvex::platform::win32 {

// The version of the web engine runtime installed for all users or for this one, read where
// its updater registers it; none when no usable version is registered.
std::optional<std::wstring> installed_runtime_version();

}  // namespace quarvex::platform::win32
