#pragma once

#include <optional>
#include <string_view>

namespace quarvex::app {

// The kinds of installer package the program can have been installed by, in marker order.
enum class InstallType { kDeb, kRpm, kAppImage, kMsi, kNsis, kApp, kDmg };

// Reads the install-type marker anew on every call.
std::optional<InstallType> current_install_type();

std::string_view install_type_name(InstallType type);

}  // namespace quarvex::app
