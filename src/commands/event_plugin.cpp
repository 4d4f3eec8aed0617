#include "commands/event_plugin.h"

#include "commands/event_plugin_arguments.h"

namespace quarvex::commands {
namespace {

void reply_with(const access::ReplyChannel& reply, const util::Status& status) {
  if (status) {
    reply(access::InvokeSuccess{"null"});
  } else {
    reply(access::InvokeFailure{nlohmann::json(status.error().message)});
  }
}

}  // namespace

bool EventPlugin::handle(access::InvokeRequest& request, const access::AccessResult&) {
  if (request.command == "listen") {
    listen(request);
  } else if (request.command == "unlisten") {
    reply_with(request.reply, unlisten(request));
  } else if (request.command == "emit") {
    reply_with(request.reply, emit(request));
  } else if (request.command == "emit_to") {
    reply_with(request.reply, emit_to(request));
  } else {
    return false;
  }
  return true;
}

void EventPlugin::listen(access::InvokeRequest& request) {
  const EventPluginArguments arguments(request);
  util::Result<std::string> event = arguments.event_name();
  util::Result<bridge::events::EventTarget> target = event ? arguments.target() : event.error();
  util::Result<uint32_t> handler = target ? arguments.id("handler") : target.error();
  if (!handler) return reply_with(request.reply, handler.error());
  hub_.listen({.webview_label = request.webview_label,
               .event = std::move(event.value()),
               .target = std::move(target.value()),
               .handler_id = handler.value()},
              [reply = request.reply](util::Result<uint32_t> id) {
                if (!id) return reply_with(reply, id.error());
                reply(access::InvokeSuccess{std::to_string(id.value())});
              });
}

util::Status EventPlugin::unlisten(const access::InvokeRequest& request) {
  const EventPluginArguments arguments(request);
  util::Result<std::string> event = arguments.event_name();
  util::Result<uint32_t> id = event ? arguments.id("eventId") : event.error();
  if (!id) return id.error();
  hub_.unlisten(event.value(), id.value());
  return util::success();
}

util::Status EventPlugin::emit(const access::InvokeRequest& request) {
  const EventPluginArguments arguments(request);
  util::Result<std::string> event = arguments.event_name();
  if (!event) return event.error();
  return hub_.emit(event.value(), arguments.payload());
}

util::Status EventPlugin::emit_to(const access::InvokeRequest& request) {
  const EventPluginArguments arguments(request);
  util::Result<bridge::events::EventTarget> target = arguments.target();
  util::Result<std::string> event = target ? arguments.event_name() : target.error();
  if (!event) return event.error();
  return hub_.emit_to(std::move(target.value()), event.value(), arguments.payload());
}

}  // namespace quarvex::commands
