#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "access/command_group.h"

namespace quarvex::commands {

// The code of a group's plugin that answers one command of the group.
template <typename Handler>
struct CommandHandler {
  std::string_view command;
  Handler handler;
};

// The handler of `command`, or null when the plugin does not answer it.
template <typename Handler, std::size_t kCount>
constexpr const Handler* find_handler(const CommandHandler<Handler> (&handlers)[kCount],
                                      std::string_view command) {
  for (const CommandHandler<Handler>& entry : handlers) {
    if (entry.command == command) return &entry.handler;
  }
  return nullptr;
}

// The position of the first handler of `command`, or kCount when there is none. Positions, not
// addresses: the undefined-behaviour sanitizer makes address comparisons non-constant.
template <typename Handler, std::size_t kCount>
constexpr std::size_t handler_position(const CommandHandler<Handler> (&handlers)[kCount],
                                       std::string_view command) {
  for (std::size_t at = 0; at < kCount; ++at) {
    if (handlers[at].command == command) return at;
  }
  return kCount;
}

// Whether the handlers answer each command that `group` allows by default and, once each, only
// commands of `group`. Each plugin asserts it of its handlers, so that the program grants no
// command that nothing answers and answers none that no permission names.
template <typename Handler, std::size_t kCount>
consteval bool answers_as_granted(std::span<const access::GroupCommand> group,
                                  const CommandHandler<Handler> (&handlers)[kCount]) {
  for (std::size_t at = 0; at < kCount; ++at) {
    const bool first = handler_position(handlers, handlers[at].command) == at;
    if (!first || !access::names_command(group, handlers[at].command)) return false;
  }
  for (const access::GroupCommand& command : group) {
    const bool granted = command.by_default == access::ByDefault::kAllowed;
    if (granted && handler_position(handlers, command.name) == kCount) return false;
  }
  return true;
}

}  // namespace quarvex::commands
