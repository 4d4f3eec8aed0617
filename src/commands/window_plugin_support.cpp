/*
 * Turns the outcome of a derived plugin into the reply to its request, and writes positions and
 * sizes as the JSON objects its answers share.
 */
#include "commands/window_plugin_support.h"

#include "access/invoke_request.h"
#include "util/json_text.h"

namespace quarvex::commands {

bool AnsweringPlugin::handle(access::InvokeRequest& request, const access::AccessResult&) {
  const std::optional<CommandOutcome> answer = outcome(request);
  // No reply is sent here; in the other cases exactly one is, and a failed command still counts as
  // handled.
  if (!answer) return false;
  if (*answer) {
    request.reply(access::InvokeSuccess{util::to_json_text(answer->value())});
  } else {
    request.reply(access::InvokeFailure{nlohmann::json(answer->error().message)});
  }
  return true;
}

nlohmann::json position_json(window::PhysicalPosition position) {
  return {{"x", position.x}, {"y", position.y}};
}

nlohmann::json size_json(window::PhysicalSize size) {
  return {{"width", size.width}, {"height", size.height}};
}

}  // namespace quarvex::commands
