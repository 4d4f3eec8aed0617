#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "access/invoke_request.h"
#include "bridge/command_arguments.h"
#include "bridge/events/event_target.h"
#include "util/result.h"

namespace quarvex::commands {

// Decodes the arguments of an `event` command, the keys of the call's JSON object. A failure is
// the "invalid args" message naming the key.
class EventPluginArguments {
 public:
  explicit EventPluginArguments(const access::InvokeRequest& request);

  // `event`, held to the event-name rule.
  util::Result<std::string> event_name() const;
  // `target`.
  util::Result<bridge::events::EventTarget> target() const;
  // A handler or event id: an unsigned 32-bit integer.
  util::Result<uint32_t> id(std::string_view key) const;
  // `payload`; null when absent.
  nlohmann::json payload() const;

 private:
  bridge::CommandArguments arguments_;
};

}  // namespace quarvex::commands
