#pragma once

#include "access/plugin_registry.h"
#include "bridge/channel_data_queue.h"

namespace quarvex::commands {

// The `__SHELL_CHANNEL__` namespace: `fetch` hands a page the channel body queued for it, named
// by the `Shell-Channel-Id` request header.
class ChannelFetchPlugin : public access::Plugin {
 public:
  explicit ChannelFetchPlugin(bridge::ChannelDataQueue& queue) : queue_(queue) {}

  bool handle(access::InvokeRequest& request, const access::AccessResult& access) override;

 private:
  bridge::ChannelDataQueue& queue_;
};

}  // namespace quarvex::commands
