#pragma once

#include <cstdint>
#include <optional>

namespace quarvex::window {

// The window attribute that makes a title bar dark on a given Windows build: none before build
// 17763, an undocumented number until build 18986, the documented one from then on.
std::optional<uint32_t> dark_title_bar_attribute(uint32_t windows_build);

}  // namespace quarvex::window
