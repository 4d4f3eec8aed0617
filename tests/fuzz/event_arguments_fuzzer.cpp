// The arguments of an `event` command, decoded from the JSON object that a page sent (parsed as
// page values are), and event names that reach the emitter by other routes.

#include "bridge/events/event_name.h"
#include "commands/event_plugin_arguments.h"
#include "fuzz_input.h"
#include "util/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarvex;
  const std::string_view text = fuzz::as_text(data, size);
  (void)bridge::events::check_emitted_event_name(text);
  util::Result<nlohmann::json> body = util::parse_json(text);
  if (!body) return 0;
  const access::InvokeRequest request{.command = "listen", .body = std::move(body).value()};
  const commands::EventPluginArguments arguments(request);
  (void)arguments.event_name();
  (void)arguments.target();
  (void)arguments.id("handler");
  (void)arguments.id("eventId");
  (void)arguments.payload();
  return 0;
}
