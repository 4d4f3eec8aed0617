/*
 * Reads the arguments of the event commands one key at a time and turns a missing or unsuitable
 * value into an error that names its key. Nothing is checked at construction, so a command hears
 * only about the keys it asks for.
 */
#include "commands/event_plugin_arguments.h"

#include <limits>

#include "bridge/events/event_name.h"
#include "util/json_text.h"

namespace quarvex::commands {

EventPluginArguments::EventPluginArguments(const access::InvokeRequest& request)
    : arguments_(request) {}

util::Result<std::string> EventPluginArguments::event_name() const {
  constexpr std::string_view kKey = "event";
  const nlohmann::json* value = arguments_.find(kKey);
  if (value == nullptr) return arguments_.missing(kKey);
  // The type has to be checked first, since `get<std::string>` throws on any other kind of value.
  if (!value->is_string()) return arguments_.invalid(kKey, "expected a string");
  std::string name = value->get<std::string>();
  if (!bridge::events::is_valid_event_name(name))
    return arguments_.invalid(kKey, bridge::events::kEventNameRule);
  return name;
}

util::Result<bridge::events::EventTarget> EventPluginArguments::target() const {
  constexpr std::string_view kKey = "target";
  const nlohmann::json* value = arguments_.find(kKey);
  if (value == nullptr) return arguments_.missing(kKey);
  util::Result<bridge::events::EventTarget> target = bridge::events::event_target_from_json(*value);
  if (!target) return arguments_.invalid(kKey, target.error().message);
  return target;
}

util::Result<uint32_t> EventPluginArguments::id(std::string_view key) const {
  const nlohmann::json* value = arguments_.find(key);
  if (value == nullptr) return arguments_.missing(key);
  // Parsed JSON holds non-negative integers as unsigned, values built in code as signed.
  const bool fits = value->is_number_integer() && value->get<int64_t>() >= 0 &&
                    value->get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
  // 4294967295 passes and 4294967296 is too large. -1 fails the sign test, as does
  // 18446744073709551615, which reads as -1 when signed. 1.0 is refused because it is stored as a
  // floating-point number.
  if (!fits) {
    return arguments_.invalid(
        key, "expected an unsigned 32-bit integer, got " + util::to_json_text(*value));
  }
  return value->get<uint32_t>();
}

nlohmann::json EventPluginArguments::payload() const {
  // Cannot fail: any JSON value is accepted, and an absent payload looks the same as an explicit
  // null.
  const nlohmann::json* value = arguments_.find("payload");
  return value == nullptr ? nlohmann::json() : *value;
}

}  // namespace quarvex::commands
