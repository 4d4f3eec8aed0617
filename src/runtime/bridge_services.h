#pragma once

#include <iostream>
#include <memory>

#include "access/access_decision.h"
#include "access/context.h"
#include "access/custom_protocol_registry.h"
#include "access/invoke_key.h"
#include "access/origin.h"
#include "access/permission_authority.h"
#include "access/plugin_registry.h"
#include "bridge/channel_data_queue.h"
#include "bridge/events/event_hub.h"
#include "bridge/page_bridge.h"
#include "bridge/page_platform.h"
#include "bridge/page_scripts.h"
#include "util/result.h"

namespace quarvex::runtime {

// The bridge's parts that exist once per process, wired as the program uses them: the origin
// rule of the platform, the permission set of the context, the standard plugins with the channel
// queue and the events, the access decision and the page scripts rendered with the invoke key.
class BridgeServices {
 public:
  // Fails when the standard plugins cannot be registered. `invoke_key` and `diagnostics` must
  // outlive the services.
  static util::Result<std::unique_ptr<BridgeServices>> build(
      const access::AppContext& context, const access::InvokeKey& invoke_key,
      bridge::PagePlatform platform, access::AppCommandHandler app_commands = {},
      std::ostream& diagnostics = std::cerr);

  BridgeServices(const BridgeServices&) = delete;
  BridgeServices& operator=(const BridgeServices&) = delete;

  // What each web view gets; `post` runs replies on the main thread.
  bridge::PageBridge page_bridge(bridge::PostToMainThread post);

  void decide(access::InvokeRequest request) const;
  bridge::ChannelDataQueue& channel_data() { return channel_data_; }
  bridge::events::EventHub& events() { return events_; }
  access::PluginRegistry& plugins() { return plugins_; }
  access::CustomProtocolRegistry& protocols() { return protocols_; }

 private:
  BridgeServices(const access::AppContext& context, const access::InvokeKey& invoke_key,
                 bridge::PagePlatform platform, access::AppCommandHandler app_commands,
                 std::ostream& diagnostics);

  access::CustomProtocolRegistry protocols_;
  const access::OriginClassifier origins_;
  const access::PermissionAuthority permissions_;
  bridge::ChannelDataQueue channel_data_;
  // Before the plugins, whose `event` namespace holds on to it.
  bridge::events::EventHub events_;
  access::PluginRegistry plugins_;
  const access::AccessDecision decision_;
  const bridge::PageScripts page_scripts_;
};

}  // namespace quarvex::runtime
