/*
 * Answers questions about web views from the state of the windows that hold them. `outcome` looks
 * the command up in `kAnswers` and calls the member function found there. A window counts as
 * having a web view only while its state carries a `webview_size`, and `webview_size()` applies
 * that rule for the commands that address a single one.
 */
#include "commands/webview_plugin.h"

#include <nlohmann/json.hpp>

#include "access/command_groups.h"
#include "access/invoke_request.h"

namespace quarvex::commands {

constexpr CommandHandler<WebviewPlugin::Answer> WebviewPlugin::kAnswers[] = {
    {"get_all_webviews", &WebviewPlugin::all_webviews},
    {"webview_position", &WebviewPlugin::position},
    {"webview_size", &WebviewPlugin::size},
    {"internal_toggle_devtools", &WebviewPlugin::toggle_devtools},
};

std::optional<CommandOutcome> WebviewPlugin::outcome(const access::InvokeRequest& request) {
  // Ties the table to the granted command list at compile time; it stands inside a member because
  // `kAnswers` is private.
  static_assert(answers_as_granted(access::kWebviewCommands, kAnswers));
  const Answer* answer = find_handler(kAnswers, request.command);
  if (answer == nullptr) return std::nullopt;
  return (this->**answer)(request);
}

CommandOutcome WebviewPlugin::all_webviews(const access::InvokeRequest&) const {
  // Starts as an array, so that with no web views the answer is [] and not null.
  nlohmann::json webviews = nlohmann::json::array();
  for (const std::string& label : windows_.labels()) {
    // The label comes from the same registry, so the lookup is used without a null test.
    if (!windows_.find(label)->state().webview_size) continue;
    webviews.push_back({{"label", label}, {"windowLabel", label}});
  }
  return webviews;
}

// The web view fills its window's client area from its origin.
CommandOutcome WebviewPlugin::position(const access::InvokeRequest& request) const {
  // The size itself is not used; asking for it turns an unknown label into an error.
  const util::Result<window::PhysicalSize> size = webview_size(request);
  if (!size) return size.error();
  return position_json({});
}

CommandOutcome WebviewPlugin::size(const access::InvokeRequest& request) const {
  const util::Result<window::PhysicalSize> size = webview_size(request);
  if (!size) return size.error();
  return size_json(size.value());
}

// Developer tools are off in every web view of this program, so there is nothing to toggle.
CommandOutcome WebviewPlugin::toggle_devtools(const access::InvokeRequest&) const {
  // The label is not looked up, so this succeeds for an unknown one too.
  return nlohmann::json(nullptr);
}

// Each window's one web view carries the window's label.
util::Result<window::PhysicalSize> WebviewPlugin::webview_size(
    const access::InvokeRequest& request) const {
  const util::Result<std::string> label =
      bridge::CommandArguments(request).text_or("label", request.webview_label);
  if (!label) return label.error();
  const shell::ShellWindow* window = windows_.find(label.value());
  // An unknown window and a window without a web view give the same error.
  if (window == nullptr || !window->state().webview_size) {
    return util::Error{"webview not found"};
  }
  return *window->state().webview_size;
}

}  // namespace quarvex::commands
