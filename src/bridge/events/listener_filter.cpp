/*
 * Makes the predicates that choose listeners by their target. Those that compare against a target
 * or a label own it by capture, so they stay usable after the caller's argument is gone.
 */
#include "bridge/events/listener_filter.h"

#include <utility>

namespace quarvex::bridge::events {
namespace {

using enum EventTargetKind;

// The order of the two sides does not matter. With the label `main` on both, a Window emission
// reaches Window and AnyLabel listeners but not a Webview one; App never gets as far as the label
// comparison.
bool target_matches(const EventTarget& emitted, const EventTarget& listener) {
  if (emitted.kind == kAny || listener.kind == kAny) return true;
  if (emitted.kind == kApp || listener.kind == kApp) return emitted.kind == listener.kind;
  if (emitted.label != listener.label) return false;
  return emitted.kind == kAnyLabel || listener.kind == kAnyLabel || emitted.kind == listener.kind;
}

}  // namespace

ListenerFilter everyone() {
  return [](const EventTarget&) { return true; };
}

ListenerFilter addressed_to(EventTarget target) {
  return [target = std::move(target)](const EventTarget& listener) {
    return target_matches(target, listener);
  };
}

ListenerFilter window_rule(std::string window_label) {
  return [label = std::move(window_label)](const EventTarget& listener) {
    return listener.kind == kAny || listens_to_window(listener, label);
  };
}

bool listens_to_window(const EventTarget& listener, std::string_view window_label) {
  return (listener.kind == kWindow || listener.kind == kWebviewWindow) &&
         listener.label == window_label;
}

}  // namespace quarvex::bridge::events
