/*
 * Records which document listens to which event and picks the listeners for an emission. The
 * number from `current_document` is meant to be handed back to `add`: forgetting a document drops
 * its listeners and raises the number, so a registration begun before that is refused. One lock
 * covers both maps, which keeps the number and the listeners in step.
 */
#include "bridge/events/listener_registry.h"

#include <iterator>
#include <utility>

namespace quarvex::bridge::events {

ListenerRegistry::DocumentNumber ListenerRegistry::current_document(
    std::string_view webview_label) const {
  std::lock_guard lock(mutex_);
  return document_of(webview_label);
}

// Must not lock, since the mutex is not recursive and the callers hold it. A label without an
// entry counts as document 0, so `add` works before any document was forgotten.
ListenerRegistry::DocumentNumber ListenerRegistry::document_of(
    std::string_view webview_label) const {
  const auto found = documents_.find(webview_label);
  return found == documents_.end() ? 0 : found->second;
}

bool ListenerRegistry::add(const std::string& webview_label, DocumentNumber document,
                           const std::string& event, uint32_t id, RecordedListener listener) {
  std::lock_guard lock(mutex_);
  // Check and insertion share one lock, so no document can go in between. If 0 was read and the
  // document then went, the number is 1 and this returns false.
  if (document != document_of(webview_label)) return false;
  webviews_[webview_label][event].insert_or_assign(id, std::move(listener));
  return true;
}

void ListenerRegistry::remove(std::string_view event, uint32_t id) {
  std::lock_guard lock(mutex_);
  // The header has no step because erasing invalidates the iterator; the last line of the body
  // moves on, with what `erase` returns or with the next entry.
  for (auto webview = webviews_.begin(); webview != webviews_.end();) {
    ListenersByEvent& events = webview->second;
    // Emptied entries go, so that a web view without listeners of a name gets no deliveries.
    if (const auto listeners = events.find(event); listeners != events.end()) {
      listeners->second.erase(id);
      if (listeners->second.empty()) events.erase(listeners);
    }
    webview = events.empty() ? webviews_.erase(webview) : std::next(webview);
  }
}

void ListenerRegistry::forget_document(std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  if (const auto found = webviews_.find(webview_label); found != webviews_.end()) {
    webviews_.erase(found);
  }
  // The number rises even when no listener was recorded, since a registration may still be on its
  // way.
  documents_.insert_or_assign(std::string(webview_label), document_of(webview_label) + 1);
}

namespace {

// The reference holds only until the next `emplace_back`, which may move the entries, so `select`
// asks again for each listener.
WebViewDelivery& delivery_for(std::vector<WebViewDelivery>& deliveries,
                              const std::string& webview_label, const std::string& document_token) {
  for (WebViewDelivery& delivery : deliveries) {
    if (delivery.webview_label == webview_label && delivery.document_token == document_token) {
      return delivery;
    }
  }
  return deliveries.emplace_back(
      WebViewDelivery{.webview_label = webview_label, .document_token = document_token});
}

}  // namespace

std::vector<WebViewDelivery> ListenerRegistry::select(std::string_view event,
                                                      const ListenerFilter& filter) const {
  std::vector<WebViewDelivery> deliveries;
  std::lock_guard lock(mutex_);
  for (const auto& [label, events] : webviews_) {
    const auto listeners = events.find(event);
    if (listeners == events.end()) continue;
    for (const auto& [id, listener] : listeners->second) {
      WebViewDelivery& delivery = delivery_for(deliveries, label, listener.document_token);
      // The filter runs with the lock held and must not call back into the registry. The entry is
      // fetched before it is asked; otherwise a document whose listeners are all refused would get
      // none.
      if (filter(listener.target)) delivery.ids.push_back(id);
    }
  }
  return deliveries;
}

bool ListenerRegistry::any_listener(std::string_view event, const ListenerFilter& predicate) const {
  std::lock_guard lock(mutex_);
  for (const auto& [label, events] : webviews_) {
    const auto listeners = events.find(event);
    if (listeners == events.end()) continue;
    for (const auto& [id, listener] : listeners->second) {
      if (predicate(listener.target)) return true;
    }
  }
  return false;
}

}  // namespace quarvex::bridge::events
