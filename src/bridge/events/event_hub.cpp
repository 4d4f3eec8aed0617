/*
 * Registers page listeners and turns an emitted event into one script per web view that the
 * registry selects. The public emit functions only choose a filter and a timing; emit_timed checks
 * the name and serializes the payload, and deliver runs the script. Listening crosses to the web
 * view's thread and finishes in a callback, so the hub must outlive the work it has posted.
 */
#include "bridge/events/event_hub.h"

#include <utility>

#include "bridge/document_token.h"
#include "bridge/events/builtin_events.h"
#include "bridge/events/event_name.h"
#include "bridge/events/event_scripts.h"

namespace quarvex::bridge::events {

void EventHub::listen(PageListen request, ListenDone done) {
  const std::optional<WebViewEvaluator> webview = webviews_.find(request.webview_label);
  if (!webview) {
    done(util::Error{"cannot listen: web view " + request.webview_label + " not found"});
    return;
  }
  if (!is_document_token(request.document_token)) {
    done(util::Error{"cannot listen: the calling document is unknown"});
    return;
  }
  const uint32_t id = next_event_id();
  // The document's number is taken before the work is posted, so that add can tell whether the web
  // view has moved on to another document by the time the page answers.
  const ListenerRegistry::DocumentNumber document =
      listeners_.current_document(request.webview_label);
  // The script is built first because the closure below moves the request away.
  std::string script = document_bound_script(
      request.document_token, listen_script(request.event, request.target, id, request.handler_id));
  webview->post()([this, target = webview->webview(), script = std::move(script), id, document,
                   request = std::move(request), done = std::move(done)]() mutable {
    // The web view may have closed between posting this task and running it.
    if (!target->is_alive()) {
      done(util::Error{"cannot listen: web view " + request.webview_label + " is gone"});
      return;
    }
    target->evaluate_script(script, [this, id, document, request = std::move(request),
                                     done = std::move(done)](bool evaluated) mutable {
      // Only the target and the token are moved out here, since add still needs the label and the
      // event name from the request.
      RecordedListener listener{std::move(request.target), std::move(request.document_token)};
      // A script that failed to run skips add, so the shell records no listener that the page
      // lacks.
      if (!evaluated || !listeners_.add(request.webview_label, document, request.event, id,
                                        std::move(listener))) {
        done(util::Error{"cannot listen: the page did not register the listener"});
        return;
      }
      done(id);
    });
  });
}

util::Status EventHub::emit(std::string_view event, const nlohmann::json& payload) {
  return emit_timed(event, payload, everyone(), Timing::kPosted);
}

util::Status EventHub::emit_to(EventTarget target, std::string_view event,
                               const nlohmann::json& payload) {
  return emit_timed(event, payload, addressed_to(std::move(target)), Timing::kPosted);
}

util::Status EventHub::emit_on_main_thread(std::string_view event, const nlohmann::json& payload,
                                           const ListenerFilter& filter) {
  return emit_timed(event, payload, filter, Timing::kAtOnce);
}

util::Status EventHub::emit_timed(std::string_view event, const nlohmann::json& payload,
                                  const ListenerFilter& filter, Timing timing) {
  // The name is checked before any work, so a refused event reaches no web view.
  util::Status name = check_emitted_event_name(event);
  if (!name) return name;
  // Serializing once lets the deliveries share the same text.
  const std::string payload_json = script_json(payload);
  for (const WebViewDelivery& delivery : listeners_.select(event, filter)) {
    deliver(delivery, event, payload_json, timing);
  }
  return util::success();
}

// Of the listeners for the close event, one that passes listens_to_window for this label is
// enough.
bool EventHub::holds_close_request(std::string_view window_label) const {
  return listeners_.any_listener(kCloseRequested, [window_label](const EventTarget& listener) {
    return listens_to_window(listener, window_label);
  });
}

void EventHub::deliver(const WebViewDelivery& delivery, std::string_view event,
                       std::string_view payload_json, Timing timing) const {
  const std::optional<WebViewEvaluator> webview = webviews_.find(delivery.webview_label);
  // A web view that is no longer known is skipped, and emit_timed goes on to the next delivery and
  // still reports success.
  if (!webview) return;
  // Binding to the token under which the listeners were recorded keeps the script from running in
  // a later document.
  const WebViewEvaluator document = webview->for_document(delivery.document_token);
  std::string script = delivery_script(event, payload_json, delivery.ids);
  if (timing == Timing::kPosted) return document.evaluate(std::move(script));
  // The immediate path evaluates directly instead of posting, so it tests for a live web view
  // itself and wraps the script with in_document. The empty callback means the result is not
  // awaited.
  if (document.webview()->is_alive()) {
    document.webview()->evaluate_script(document.in_document(std::move(script)), {});
  }
}

}  // namespace quarvex::bridge::events
