#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/events/event_target.h"
#include "bridge/events/listener_filter.h"

namespace quarvex::bridge::events {

// The listeners of one document of a web view that an emission selected, in id order. The list
// may be empty.
struct WebViewDelivery {
  std::string webview_label;
  std::string document_token;
  std::vector<uint32_t> ids{};
};

// A listener as the shell records it: what it listens to, and the token of the document that
// registered it, the only one its deliveries may run in.
struct RecordedListener {
  EventTarget target;
  std::string document_token;
};

// The shell's record of page listeners: for each web view label and event name, the listeners by
// event id. One lock guards it, held only while the record is read or changed.
class ListenerRegistry {
 public:
  // Counts the documents a web view has shown; a listener belongs to the one that asked for it.
  using DocumentNumber = uint64_t;

  DocumentNumber current_document(std::string_view webview_label) const;
  // Records the listener unless the web view's document is no longer `document`; says whether it
  // did.
  bool add(const std::string& webview_label, DocumentNumber document, const std::string& event,
           uint32_t id, RecordedListener listener);
  // Removes the id from the event's listeners in every web view; an unknown id changes nothing.
  void remove(std::string_view event, uint32_t id);
  // The web view's document went: every listener it recorded goes, and the next document counts
  // as a new one.
  void forget_document(std::string_view webview_label);

  // One entry for each document of a web view that has listeners of `event`, whether `filter`
  // accepts any of them or not.
  std::vector<WebViewDelivery> select(std::string_view event, const ListenerFilter& filter) const;
  // Whether a listener of `event` in any web view satisfies `predicate`.
  bool any_listener(std::string_view event, const ListenerFilter& predicate) const;

 private:
  using ListenersById = std::map<uint32_t, RecordedListener>;

  // With the lock held.
  DocumentNumber document_of(std::string_view webview_label) const;
  using ListenersByEvent = std::map<std::string, ListenersById, std::less<>>;

  mutable std::mutex mutex_;
  std::map<std::string, ListenersByEvent, std::less<>> webviews_;
  std::map<std::string, DocumentNumber, std::less<>> documents_;
};

}  // namespace quarvex::bridge::events
