/*
 * Translates window events into named events with JSON payloads and emits them through the hub.
 * raise_builtin_event visits the event's variant with a short-lived emitter, whose overloads
 * choose the name, the payload and the listeners. Most overloads use a window filter built once
 * per event, while drag events address the label instead.
 */
#include "bridge/events/builtin_events.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace quarvex::bridge::events {
namespace {

using nlohmann::json;

// Built-in names keep the event-name rule, so the hub never refuses them. The shell raises them
// on the event-loop thread.
void emit(EventHub& hub, std::string_view name, const json& payload,
          const ListenerFilter& listeners) {
  static_cast<void>(hub.emit_on_main_thread(name, payload, listeners));
}

// A brace list of pairs that each start with a string becomes an object, here
// {"width":800,"height":600} for an 800 by 600 size.
json size_json(window::PhysicalSize size) {
  return {{"width", size.width}, {"height", size.height}};
}

// JSON has no NaN or infinity, so such a coordinate is sent as null.
json coordinate_json(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

json pointer_json(window::PhysicalPoint position) {
  return {{"position", {{"x", coordinate_json(position.x)}, {"y", coordinate_json(position.y)}}}};
}

json dragged_files_json(const std::vector<std::string>& paths, window::PhysicalPoint position) {
  json payload = pointer_json(position);
  payload["paths"] = paths;
  return payload;
}

// The window events as built-in events; `window` selects by the window rule.
class WindowEventEmitter {
 public:
  // The label is held by reference, so the emitter must not outlive the event it was built from.
  WindowEventEmitter(EventHub& hub, const std::string& label)
      : hub_(hub), label_(label), window_(window_rule(label)) {}

  void operator()(const window::Resized& resized) const {
    emit(hub_, kResized, size_json(resized.size), window_);
  }
  void operator()(const window::Moved& moved) const {
    emit(hub_, kMoved, {{"x", moved.position.x}, {"y", moved.position.y}}, window_);
  }
  // The request is taken by mutable reference so that hold changes the caller's own event, which
  // the caller can inspect after the visit.
  void operator()(window::CloseRequested& request) const {
    if (hub_.holds_close_request(label_)) request.hold();
    emit(hub_, kCloseRequested, nullptr, window_);
  }
  void operator()(const window::Destroyed&) const { emit(hub_, kDestroyed, nullptr, window_); }
  void operator()(const window::FocusChanged& focus) const {
    emit(hub_, focus.focused ? kFocused : kBlurred, nullptr, window_);
  }
  void operator()(const window::ScaleFactorChanged& change) const {
    emit(hub_, kScaleChanged,
         {{"scaleFactor", change.scale_factor}, {"size", size_json(change.size)}}, window_);
  }
  void operator()(const window::ThemeChanged& change) const {
    // The payload is a bare string, and a theme other than kDark is sent as "light".
    emit(hub_, kThemeChanged, change.theme == app::Theme::kDark ? "dark" : "light", window_);
  }
  // A drag event is itself a variant, so a second visit with this same emitter picks the overload
  // for its kind.
  void operator()(const window::DragDropEvent& drag) const { std::visit(*this, drag); }
  void operator()(const window::DragEntered& drag) const {
    emit_to_label(kDragEntered, dragged_files_json(drag.paths, drag.position));
  }
  void operator()(const window::DragMoved& drag) const {
    emit_to_label(kDragOver, pointer_json(drag.position));
  }
  void operator()(const window::Dropped& drop) const {
    emit_to_label(kDragDropped, dragged_files_json(drop.paths, drop.position));
  }
  void operator()(const window::DragLeft&) const { emit_to_label(kDragLeft, nullptr); }
  // std::visit needs an overload for each alternative; a page load raises no event here.
  void operator()(const window::PageLoad&) const {}

 private:
  void emit_to_label(std::string_view name, const json& payload) const {
    emit(hub_, name, payload, addressed_to({EventTargetKind::kAnyLabel, label_}));
  }

  EventHub& hub_;
  const std::string& label_;
  ListenerFilter window_;
};

}  // namespace

void raise_builtin_event(EventHub& hub, window::WindowEvent& event) {
  std::visit(WindowEventEmitter(hub, event.label), event.kind);
}

// The window is announced before its web view, both with the same payload, such as
// {"label":"main"}.
void announce_created(EventHub& hub, std::string_view label) {
  emit(hub, kWindowCreated, {{"label", label}}, everyone());
  emit(hub, kWebviewCreated, {{"label", label}}, everyone());
}

}  // namespace quarvex::bridge::events
