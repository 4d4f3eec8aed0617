/*
 * Builds the scripts that record a listener in a page and deliver events to it, by filling named
 * slots of JavaScript templates. The listen script turns its event name and target into script
 * text itself, while the delivery script inserts name and payload unchanged and so relies on its
 * caller for both.
 */
#include "bridge/events/event_scripts.h"

#include "bridge/page_script_sources.h"
#include "bridge/script_template.h"

namespace quarvex::bridge::events {
namespace {

// No ids give `[]`; 3 and 7 give `[3,7]`.
std::string id_array(std::span<const uint32_t> ids) {
  std::string array = "[";
  for (size_t at = 0; at < ids.size(); ++at) {
    if (at > 0) array.push_back(',');
    array.append(std::to_string(ids[at]));
  }
  array.push_back(']');
  return array;
}

}  // namespace

std::string listen_script(std::string_view event, const EventTarget& target, uint32_t event_id,
                          uint32_t handler_id) {
  return fill_script_template(page_script_sources::kEventListenJs,
                              {{"EVENT", js_string_literal(event)},
                               {"EVENT_ID", std::to_string(event_id)},
                               {"TARGET", script_json(event_target_json(target))},
                               {"HANDLER_ID", std::to_string(handler_id)}});
}

std::string script_json(const nlohmann::json& value) {
  // -1 keeps the text on one line, and the replace handler substitutes U+FFFD for invalid UTF-8,
  // where the default handler would throw.
  return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string delivery_script(std::string_view event, std::string_view payload_json,
                            std::span<const uint32_t> ids) {
  return fill_script_template(
      page_script_sources::kEventDeliveryJs,
      {{"EVENT", event}, {"PAYLOAD", payload_json}, {"EVENT_IDS", id_array(ids)}});
}

}  // namespace quarvex::bridge::events
