#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "bridge/events/event_target.h"

namespace quarvex::bridge::events {

// Records a listener in the calling document's page-side registry, creating the registry and
// the event's entry on first use.
std::string listen_script(std::string_view event, const EventTarget& target, uint32_t event_id,
                          uint32_t handler_id);

// `value` as JSON text that can stand in script text: non-ASCII characters are escaped, so line
// separators inside strings cannot break the script.
std::string script_json(const nlohmann::json& value);

// Hands an event to the document's delivery function, if it has one, for the listeners `ids`.
// `event` must be a valid event name, which needs no escaping between single quotes;
// `payload_json` is script-safe JSON text.
std::string delivery_script(std::string_view event, std::string_view payload_json,
                            std::span<const uint32_t> ids);

}  // namespace quarvex::bridge::events
