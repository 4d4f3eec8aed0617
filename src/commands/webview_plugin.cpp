#include "commands/webview_plugin.h"

namespace quarvex::commands {

std::optional<CommandOutcome> WebviewPlugin::outcome(const access::InvokeRequest& request) {
  const std::string& command = request.command;
  if (command == "get_all_webviews") {
    nlohmann::json webviews = nlohmann::json::array();
    for (const std::string& label : windows_.labels()) {
      if (!windows_.find(label)->state().webview_size) continue;
      webviews.push_back({{"label", label}, {"windowLabel", label}});
    }
    return CommandOutcome(std::move(webviews));
  }
  if (command == "webview_position" || command == "webview_size") {
    const util::Result<window::PhysicalSize> size = webview_size(request);
    if (!size) return CommandOutcome(size.error());
    if (command == "webview_size") return CommandOutcome(size_json(size.value()));
    return CommandOutcome(position_json({}));
  }
  // Developer tools are off in every web view of this program, so there is nothing to toggle.
  if (command == "internal_toggle_devtools") return CommandOutcome(nlohmann::json(nullptr));
  return std::nullopt;
}

// Each window's one web view carries the window's label.
util::Result<window::PhysicalSize> WebviewPlugin::webview_size(
    const access::InvokeRequest& request) const {
  const util::Result<std::string> label =
      bridge::CommandArguments(request).text_or("label", request.webview_label);
  if (!label) return label.error();
  const shell::ShellWindow* window = windows_.find(label.value());
  if (window == nullptr || !window->state().webview_size) {
    return util::Error{"webview not found"};
  }
  return *window->state().webview_size;
}

}  // namespace quarvex::commands
