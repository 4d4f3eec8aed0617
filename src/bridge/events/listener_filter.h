#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/events/event_target.h"

namespace quarvex::bridge::events {

// Decides, by its target, whether a listener receives an emission.
using ListenerFilter = std::function<bool(const EventTarget& listener)>;

// A plain emit: every listener of the name.
ListenerFilter everyone();

// What `emit_to` reaches: Any listeners, and those that the target matches. A target of kind
// Any is a plain emit.
ListenerFilter addressed_to(EventTarget target);

// What the shell's events of a window reach: Any listeners, and Window or WebviewWindow
// listeners with the window's label. AnyLabel listeners are left out on purpose.
ListenerFilter window_rule(std::string window_label);

// A Window or WebviewWindow listener with the window's label, the kind that holds a close
// request.
bool listens_to_window(const EventTarget& listener, std::string_view window_label);

}  // namespace quarvex::bridge::events
