#pragma once

#include "access/context.h"
#include "access/plugin_registry.h"
#include "bridge/channel_data_queue.h"
#include "bridge/events/event_hub.h"
#include "util/result.h"

namespace quarvex::commands {

// Registers the `app`, `event`, `image`, `menu` and `resources` namespaces and the channel plugin,
// which serves the bodies parked in `channel_data`; `event` listens and emits through `events`. The
// `window`, `webview` and `path` namespaces answer from the application's windows and are
// registered with them. There is deliberately none for `tray` or `log`, so their permitted commands
// end in "plugin ... not found".
util::Status register_standard_plugins(access::PluginRegistry& registry,
                                       const access::AppContext& context,
                                       bridge::ChannelDataQueue& channel_data,
                                       bridge::events::EventHub& events);

}  // namespace quarvex::commands
