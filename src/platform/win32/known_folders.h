#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "port/platform.h"

namespace quarvex::platform::win32 {

std::optional<std::filesystem::path> known_folder_path(port::KnownFolder folder);

// The locale name of the user's interface language, such as "en-US".
std::string user_interface_locale();

}  // namespace quarvex::platform::win32
