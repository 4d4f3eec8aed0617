#pragma once

#include "access/plugin_registry.h"
#include "bridge/events/event_hub.h"
#include "commands/command_handlers.h"

namespace quarvex::commands {

// The `event` namespace: `listen`, `unlisten`, `emit` and `emit_to`. `listen` answers once the
// calling document holds the listener, later and from the web view's thread.
class EventPlugin : public access::Plugin {
 public:
  explicit EventPlugin(bridge::events::EventHub& hub) : hub_(hub) {}

  bool handle(access::InvokeRequest& request, const access::AccessResult& access) override;

 private:
  using Command = void (EventPlugin::*)(access::InvokeRequest& request);
  static const CommandHandler<Command> kCommands[];

  // Replies to `request` at once with what `command` gives: null, or its failure.
  template <util::Status (EventPlugin::*command)(const access::InvokeRequest&)>
  void answer_at_once(access::InvokeRequest& request);

  void listen(access::InvokeRequest& request);
  util::Status unlisten(const access::InvokeRequest& request);
  util::Status emit(const access::InvokeRequest& request);
  util::Status emit_to(const access::InvokeRequest& request);

  bridge::events::EventHub& hub_;
};

}  // namespace quarvex::commands
