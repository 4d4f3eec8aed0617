#pragma once

#include <string_view>

namespace quarvex::app {

// Chosen when the program is built (CMake cache variable QUARVEX_EDITOR_URL). Every program links
// its own definition, configured from editor_address.cpp.in.
std::string_view editor_address();

}  // namespace quarvex::app
