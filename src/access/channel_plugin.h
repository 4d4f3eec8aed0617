#pragma once

#include <string_view>

namespace quarvex::access {

// The bridge's own plugin, through which pages fetch channel data.
inline constexpr std::string_view kChannelPluginName = "__SHELL_CHANNEL__";

// Exempt from the permission check: a page that may receive a channel must be able to read it.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__SHELL_CHANNEL__|fetch";

}  // namespace quarvex::access
