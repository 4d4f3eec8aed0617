#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "util/result.h"

namespace quarvex::bridge::events {

enum class EventTargetKind { kAny, kAnyLabel, kApp, kWindow, kWebview, kWebviewWindow };

// Whom an event is addressed to, or what a listener listens to. Any and App carry no label.
struct EventTarget {
  EventTargetKind kind = EventTargetKind::kAny;
  std::string label{};

  bool operator==(const EventTarget&) const = default;
};

bool has_label(EventTargetKind kind);

// Decodes {"kind": ..., "label": ...}; the error names what is wrong, for an "invalid args"
// message. A label given to a kind without one is ignored.
util::Result<EventTarget> event_target_from_json(const nlohmann::json& value);
nlohmann::json event_target_json(const EventTarget& target);

}  // namespace quarvex::bridge::events
