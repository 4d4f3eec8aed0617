/*
 * Decodes the arguments of event commands from the call's JSON object, each getter adding its own
 * check after the shared lookup in find. Failures go through invalid, so they carry the key and
 * the command name. The object is borrowed from the request, which must outlive this reader.
 */
#include "bridge/commands/event_plugin_arguments.h"

#include <limits>

#include "bridge/command_arguments.h"
#include "bridge/events/event_name.h"

namespace quarvex::bridge {

EventPluginArguments::EventPluginArguments(const InvokeRequest& request)
    : command_(request.command) {
  const auto* body = std::get_if<nlohmann::json>(&request.body);
  if (body != nullptr && body->is_object()) object_ = body;
}

util::Result<std::string> EventPluginArguments::event_name() const {
  constexpr std::string_view kKey = "event";
  const nlohmann::json* value = find(kKey);
  if (value == nullptr) return missing(kKey);
  if (!value->is_string()) return invalid(kKey, "expected a string");
  std::string name = value->get<std::string>();
  // The name is checked here so that a bad one is reported as an argument failure, with the naming
  // rule as the reason.
  if (!events::is_valid_event_name(name)) return invalid(kKey, events::kEventNameRule);
  return name;
}

util::Result<events::EventTarget> EventPluginArguments::target() const {
  constexpr std::string_view kKey = "target";
  const nlohmann::json* value = find(kKey);
  if (value == nullptr) return missing(kKey);
  util::Result<events::EventTarget> target = events::event_target_from_json(*value);
  // The decoder's own message becomes the reason, wrapped in the text that names the key.
  if (!target) return invalid(kKey, target.error().message);
  return target;
}

util::Result<uint32_t> EventPluginArguments::id(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return missing(key);
  // Parsed JSON holds non-negative integers as unsigned, values built in code as signed.
  const bool fits = value->is_number_integer() && value->get<int64_t>() >= 0 &&
                    value->get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
  // A float such as 3.0 fails the integer test, -1 the sign test and 4294967296 the upper bound.
  // An unsigned value above the int64_t range, such as 18446744073709551615, reads as -1 and is
  // refused by the sign test as well.
  if (!fits) {
    return invalid(key, "expected an unsigned 32-bit integer, got " + value->dump());
  }
  return value->get<uint32_t>();
}

// Unlike the other getters this one cannot fail: an absent payload becomes JSON null, and a
// present one is returned as a copy.
nlohmann::json EventPluginArguments::payload() const {
  const nlohmann::json* value = find("payload");
  return value == nullptr ? nlohmann::json() : *value;
}

const nlohmann::json* EventPluginArguments::find(std::string_view key) const {
  if (object_ == nullptr) return nullptr;
  const auto found = object_->find(key);
  if (found == object_->end() || found->is_null()) return nullptr;
  return &*found;
}

util::Error EventPluginArguments::invalid(std::string_view key, std::string_view reason) const {
  return util::Error{invalid_args_message(key, command_, reason)};
}

util::Error EventPluginArguments::missing(std::string_view key) const {
  return invalid(key, "missing required key " + std::string(key));
}

}  // namespace quarvex::bridge
