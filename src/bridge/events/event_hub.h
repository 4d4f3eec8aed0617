#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "bridge/events/event_target.h"
#include "bridge/events/event_webviews.h"
#include "bridge/events/listener_filter.h"
#include "bridge/events/listener_registry.h"
#include "util/result.h"

namespace quarvex::bridge::events {

struct PageListen {
  std::string webview_label;
  // The calling document's (is_document_token); the listener is registered and delivered to in
  // that document only.
  std::string document_token;
  std::string event;
  EventTarget target;
  uint32_t handler_id = 0;
};

// Receives the new event id, or why the listener could not be registered.
using ListenDone = std::function<void(util::Result<uint32_t>)>;

// The process's events: the event id counter, the shell's record of page listeners and the
// web views that deliveries go to. Callable from any thread; a delivery is one script
// evaluation handed to the web view's thread, so emitting never waits for a page.
class EventHub {
 public:
  EventWebViews& webviews() { return webviews_; }

  // Ids start at 0 and never repeat within the process.
  uint32_t next_event_id() { return next_id_.fetch_add(1, std::memory_order_relaxed); }

  // Registers the listener in the calling document first and records it in the shell only
  // once the page reports that its script ran, and only while that document is still the web
  // view's; `done` runs on the web view's thread, or at once when the web view or the calling
  // document is unknown.
  void listen(PageListen request, ListenDone done);
  // Page code clears its own side; an unknown id changes nothing.
  void unlisten(std::string_view event, uint32_t id) { listeners_.remove(event, id); }
  // The web view's document went, and its handlers with it: nothing would answer a delivery or a
  // held close request, so the listeners it recorded go too.
  void forget_document(std::string_view webview_label) {
    listeners_.forget_document(webview_label);
  }

  // To every listener of the name. Every web view with listeners of the name gets a delivery,
  // an empty one where none is reached.
  util::Status emit(std::string_view event, const nlohmann::json& payload);
  util::Status emit_to(EventTarget target, std::string_view event, const nlohmann::json& payload);
  // To the listeners that `filter` accepts, for an emitter on the web views' thread: the
  // deliveries reach the web views before the emitter goes on, which may destroy the window that
  // the event is about.
  util::Status emit_on_main_thread(std::string_view event, const nlohmann::json& payload,
                                   const ListenerFilter& filter);

  // Whether a page listens for close requests of the window in a way that keeps it open.
  bool holds_close_request(std::string_view window_label) const;

 private:
  enum class Timing { kPosted, kAtOnce };

  util::Status emit_timed(std::string_view event, const nlohmann::json& payload,
                          const ListenerFilter& filter, Timing timing);
  void deliver(const WebViewDelivery& delivery, std::string_view event,
               std::string_view payload_json, Timing timing) const;

  std::atomic<uint32_t> next_id_ = 0;
  ListenerRegistry listeners_;
  EventWebViews webviews_;
};

}  // namespace quarvex::bridge::events
