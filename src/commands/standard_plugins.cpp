/*
 * Registers the plugins that need no window: they are built from the application context, the
 * channel data queue and the event hub. One status value runs through the whole sequence, so the
 * first `add` that fails ends it and its error is what the caller gets. Names registered up to
 * then stay in the registry.
 */
#include "commands/standard_plugins.h"

#include <memory>
#include <string_view>

#include "access/channel_plugin.h"
#include "commands/app_plugin.h"
#include "commands/channel_fetch_plugin.h"
#include "commands/event_plugin.h"

namespace quarvex::commands {
namespace {

// A namespace whose commands are not implemented yet: every command is "not found".
class CommandlessPlugin : public access::Plugin {
 public:
  // Leaves the request unanswered, which makes the reply the caller's task.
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
  if (added) {
    added = registry.add(std::string(access::kChannelPluginName),
                         std::make_unique<ChannelFetchPlugin>(channel_data));
  }
  if (added) added = registry.add("event", std::make_unique<EventPlugin>(events));
  for (std::string_view name : kCommandlessNamespaces) {
    // Catches a failure of the three registrations above as well as one from the previous round,
    // before `added` is assigned again.
    if (!added) return added;
    added = registry.add(std::string(name), std::make_unique<CommandlessPlugin>());
  }
  return added;
}

}  // namespace quarvex::commands
