#include "access/access_decision.h"

#include <atomic>
#include <exception>
#include <memory>

#include "access/channel_plugin.h"
#include "access/invoke_request.h"
#include "access/permission_manifests.h"

namespace quarvex::access {
namespace {

void refuse(InvokeRequest& request, std::string text) {
  request.reply(InvokeFailure{nlohmann::json(std::move(text))});
}

bool is_plugin_command(std::string_view command) {
  return command.starts_with(kPluginCommandPrefix);
}

// A command may answer and then fail, or fail after handing its reply on: the page hears of
// the first outcome only.
void answer_once(InvokeRequest& request) {
  request.reply = [reply = std::move(request.reply),
                   answered = std::make_shared<std::atomic<bool>>(false)](InvokeResponse outcome) {
    if (!answered->exchange(true)) reply(std::move(outcome));
  };
}

}  // namespace

// The three locks (custom protocols, permission set, plugins) are taken one after another by
// the three calls below, never one inside another.
void AccessDecision::decide(InvokeRequest request) const {
  const Origin origin = origins_.classify(request.url);
  if (!key_gate_.admits(request.invoke_key)) return;
  const AccessLookup lookup =
      permissions_.look_up(request.command, request.window_label, request.webview_label, origin);
  const bool is_plugin = is_plugin_command(request.command);
  if ((is_plugin || lookup.app_manifest) && request.command != kChannelFetchCommand &&
      lookup.access.empty()) {
    refuse(request, "Command " + request.command + " not allowed by ACL");
    return;
  }
  answer_once(request);
  // A command's own fault ends that call, not the shell; fatal errors are no exceptions and
  // still reach the event loop.
  try {
    if (is_plugin) {
      dispatch_plugin_command(request, lookup.access);
    } else {
      dispatch_app_command(request);
    }
  } catch (const std::exception& fault) {
    refuse(request, std::string("command failed: ") + fault.what());
  }
}

// "plugin:<plugin>|<command>|<ignored>": the plugin name runs to the first `|`, the command
// name to the next one.
void AccessDecision::dispatch_plugin_command(InvokeRequest& request,
                                             const AccessResult& access) const {
  std::string_view rest(request.command);
  rest.remove_prefix(kPluginCommandPrefix.size());
  const size_t plugin_end = rest.find('|');
  const std::string plugin(rest.substr(0, plugin_end));
  std::string_view command;
  if (plugin_end != std::string_view::npos) {
    command = rest.substr(plugin_end + 1);
    command = command.substr(0, command.find('|'));
  }
  request.command = std::string(command);

  switch (plugins_.dispatch(plugin, request, access)) {
    case DispatchOutcome::kHandled:
      return;
    case DispatchOutcome::kNoSuchPlugin:
      refuse(request, "plugin " + plugin + " not found");
      return;
    case DispatchOutcome::kNotHandled:
      refuse(request, "Command " + request.command + " not found");
      return;
  }
}

void AccessDecision::dispatch_app_command(InvokeRequest& request) const {
  if (app_commands_ && app_commands_(request)) return;
  refuse(request, "Command " + request.command + " not found");
}

}  // namespace quarvex::access
