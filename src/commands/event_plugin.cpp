/*
 * Connects the event commands of a page to the event hub. `handle` finds the command in a table;
 * the method behind it decodes the arguments, calls the hub and has the outcome sent as a reply.
 * `unlisten`, `emit` and `emit_to` return a status that `answer_at_once` sends before `handle`
 * returns, while `listen` replies from a callback it gives to the hub.
 */
#include "commands/event_plugin.h"

#include "access/command_groups.h"
#include "commands/event_plugin_arguments.h"

namespace quarvex::commands {
namespace {

void reply_with(const access::ReplyChannel& reply, const util::Status& status) {
  if (status) {
    reply(access::InvokeSuccess{"null"});
  } else {
    // The message is wrapped as a JSON string value, whereas the success above is already JSON
    // text.
    reply(access::InvokeFailure{nlohmann::json(status.error().message)});
  }
}

}  // namespace

// Gives a method that returns a status the void signature the table needs. The method is a
// template argument, so each one gets its own instance and plain member pointers suffice.
template <util::Status (EventPlugin::*command)(const access::InvokeRequest&)>
void EventPlugin::answer_at_once(access::InvokeRequest& request) {
  reply_with(request.reply, (this->*command)(request));
}

constexpr CommandHandler<EventPlugin::Command> EventPlugin::kCommands[] = {
    {"listen", &EventPlugin::listen},
    {"unlisten", &EventPlugin::answer_at_once<&EventPlugin::unlisten>},
    {"emit", &EventPlugin::answer_at_once<&EventPlugin::emit>},
    {"emit_to", &EventPlugin::answer_at_once<&EventPlugin::emit_to>},
};

bool EventPlugin::handle(access::InvokeRequest& request, const access::AccessResult&) {
  static_assert(answers_as_granted(access::kEventCommands, kCommands));
  const Command* command = find_handler(kCommands, request.command);
  if (command == nullptr) return false;
  (this->**command)(request);
  return true;
}

void EventPlugin::listen(access::InvokeRequest& request) {
  const EventPluginArguments arguments(request);
  util::Result<std::string> event = arguments.event_name();
  // Each step runs only if the one before it succeeded, and otherwise passes its error on. With
  // `event` missing, `target` and then `handler` carry that same error, so the single check below
  // covers all three.
  util::Result<bridge::events::EventTarget> target = event ? arguments.target() : event.error();
  util::Result<uint32_t> handler = target ? arguments.id("handler") : target.error();
  if (!handler) return reply_with(request.reply, handler.error());
  // The callback may run after this call has returned, so it holds its own copy of the reply
  // channel and no reference to `request`.
  hub_.listen({.webview_label = request.webview_label,
               .document_token = request.document_token,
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
  // The page gets null whatever the hub makes of this id; only unreadable arguments fail.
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
  // Here the target is read first, so when both arguments are bad the error names `target`, not
  // `event`.
  util::Result<bridge::events::EventTarget> target = arguments.target();
  util::Result<std::string> event = target ? arguments.event_name() : target.error();
  if (!event) return event.error();
  return hub_.emit_to(std::move(target.value()), event.value(), arguments.payload());
}

}  // namespace quarvex::commands
