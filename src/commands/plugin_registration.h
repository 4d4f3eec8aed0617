#pragma once

#include <string>

#include "access/context.h"
#include "access/plugin_registry.h"
#include "bridge/channel_data_queue.h"
#include "bridge/events/event_hub.h"
#include "port/platform.h"
#include "shell/window_registry.h"
#include "util/result.h"

namespace quarvex::commands {

// Each command group with a plugin is registered under its name in one of two steps: the standard
// plugins with the bridge's services, the window plugins with the application's windows. Both fail
// when a name is taken. There is deliberately no plugin for `tray` or `log`, so their permitted
// commands end in "plugin ... not found".

// Registers the `app`, `event`, `image`, `menu` and `resources` groups and the channel plugin,
// which serves the bodies parked in `channel_data`; `event` listens and emits through `events`.
util::Status register_standard_plugins(access::PluginRegistry& registry,
                                       const access::AppContext& context,
                                       bridge::ChannelDataQueue& channel_data,
                                       bridge::events::EventHub& events);

// Registers the `window`, `webview` and `path` groups, which answer from the application's
// windows and from the desktop, once there are windows to answer from.
util::Status register_window_plugins(access::PluginRegistry& registry,
                                     shell::WindowRegistry& windows, port::Platform& platform,
                                     std::string identifier);

}  // namespace quarvex::commands
