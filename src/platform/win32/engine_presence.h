#pragma once

#include <optional>
#include <string>

namespace quarvex::platform::win32 {

// The version of the engine runtime the loader would start, found by the loader's own rules
// (installed runtimes, preview channels, its environment variables and policies); none when it
// finds none new enough for the program, or the loader itself is missing.
std::optional<std::wstring> available_runtime_version();

}  // namespace quarvex::platform::win32
