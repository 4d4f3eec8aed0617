#pragma once

#include <span>
#include <string_view>

namespace quarvex::access {

// Whether a command's `allow-` permission is a member of its manifest's default set, the set that
// the program grants its own pages.
enum class ByDefault { kAllowed, kNotAllowed };

struct GroupCommand {
  std::string_view name;
  ByDefault by_default;
};

// The commands of one manifest, such as "core:window". Its default set names the commands
// allowed by default in the order in which they stand here.
struct CommandGroup {
  std::string_view manifest_key;
  std::span<const GroupCommand> commands;
};

constexpr bool names_command(std::span<const GroupCommand> commands, std::string_view name) {
  for (const GroupCommand& command : commands) {
    if (command.name == name) return true;
  }
  return false;
}

}  // namespace quarvex::access
