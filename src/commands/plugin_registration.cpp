/*
 * Fills the plugin registry in two calls, one for the plugins that need only the application
 * context and the bridge's services, one for those that need windows and the platform. Each plugin
 * is handed over as a `unique_ptr` under the name of its command group. Both functions stop at the
 * first failing `add` and return its status; plugins added before it are not taken out again.
 */
#include "commands/plugin_registration.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "access/channel_plugin.h"
#include "commands/app_plugin.h"
#include "commands/channel_fetch_plugin.h"
#include "commands/event_plugin.h"
#include "commands/path_plugin.h"
#include "commands/webview_plugin.h"
#include "commands/window_plugin.h"

namespace quarvex::commands {
namespace {

// A namespace whose commands are not implemented yet: every command is "not found".
class CommandlessPlugin : public access::Plugin {
 public:
  // Sends no reply; the false result alone tells the caller that the command was not handled.
  bool handle(access::InvokeRequest&, const access::AccessResult&) override { return false; }
};

constexpr std::string_view kCommandlessNamespaces[] = {"image", "menu", "resources"};

AppInfo app_info(const access::AppContext& context) {
  return AppInfo{
      .name = context.package_info.name,
      .version = context.package_info.version.to_string(),
      .identifier = context.config.identity.identifier,
      .default_window_icon = context.default_window_icon,
  };
}

}  // namespace

util::Status register_standard_plugins(access::PluginRegistry& registry,
                                       const access::AppContext& context,
                                       bridge::ChannelDataQueue& channel_data,
                                       bridge::events::EventHub& events) {
  util::Status added = registry.add("app", std::make_unique<AppPlugin>(app_info(context)));
  // Each `add` runs only after the one before it succeeded, so `added` still holds the first
  // failure when the loop is reached.
  if (added) {
    added = registry.add(std::string(access::kChannelPluginName),
                         std::make_unique<ChannelFetchPlugin>(channel_data));
  }
  if (added) added = registry.add("event", std::make_unique<EventPlugin>(events));
  for (std::string_view name : kCommandlessNamespaces) {
    // Tested ahead of the next `add`, which would otherwise overwrite an earlier failure. The
    // status of the last round leaves through the final return.
    if (!added) return added;
    added = registry.add(std::string(name), std::make_unique<CommandlessPlugin>());
  }
  return added;
}

util::Status register_window_plugins(access::PluginRegistry& registry,
                                     shell::WindowRegistry& windows, port::Platform& platform,
                                     std::string identifier) {
  if (auto added = registry.add("window", std::make_unique<WindowPlugin>(windows, platform));
      !added) {
    return added;
  }
  if (auto added = registry.add("webview", std::make_unique<WebviewPlugin>(windows)); !added) {
    return added;
  }
  // The program never changes its working folder, so it is read once.
  std::error_code unreadable;
  // With an error code passed in, a failing call sets `unreadable` instead of throwing, and the
  // `path` plugin is then given an empty folder text.
  const std::filesystem::path current = std::filesystem::current_path(unreadable);
  return registry.add("path", std::make_unique<PathPlugin>(
                                  platform.page_platform(), platform, std::move(identifier),
                                  unreadable ? std::string() : current.string()));
}

}  // namespace quarvex::commands
