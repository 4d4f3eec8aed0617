#pragma once

#include <string>
#include <string_view>

namespace quarvex::bridge {

// The failure text of a command argument that cannot be decoded.
inline std::string invalid_args_message(std::string_view argument, std::string_view command,
                                        std::string_view reason) {
  std::string message = "invalid args `";
  message.append(argument).append("` for command `").append(command).append("`: ");
  message.append(reason);
  return message;
}

}  // namespace quarvex::bridge
