/*
 * Converts event targets between JSON and the shell's own type, with one table giving the kind
 * names for both directions. Decoding checks the shape, then the kind, then the label, and returns
 * the first error it meets. Whether a label counts depends on the kind alone, in both directions.
 */
#include "bridge/events/event_target.h"

#include <array>
#include <string_view>
#include <utility>

#include "util/json_text.h"

namespace quarvex::bridge::events {
namespace {

// A new kind needs an entry here, a larger array size, and its name in the error text of
// `kind_from_json`, which is written out by hand.
constexpr std::array<std::pair<EventTargetKind, std::string_view>, 6> kKindNames = {{
    {EventTargetKind::kAny, "Any"},
    {EventTargetKind::kAnyLabel, "AnyLabel"},
    {EventTargetKind::kApp, "App"},
    {EventTargetKind::kWindow, "Window"},
    {EventTargetKind::kWebview, "Webview"},
    {EventTargetKind::kWebviewWindow, "WebviewWindow"},
}};

std::string_view kind_name(EventTargetKind kind) {
  for (const auto& [known, name] : kKindNames) {
    if (known == kind) return name;
  }
  return {};
}

util::Result<EventTargetKind> kind_from_json(const nlohmann::json& target) {
  const auto kind = target.find("kind");
  if (kind == target.end()) return util::Error{"missing field `kind`"};
  // The type test guards `get_ref`, which throws on a mismatch; a `kind` of 5 ends in the same
  // error as an unknown name.
  if (kind->is_string()) {
    for (const auto& [known, name] : kKindNames) {
      if (kind->get_ref<const std::string&>() == name) return known;
    }
  }
  return util::Error{"unknown target kind " + util::to_json_text(*kind) +
                     ", expected one of Any, AnyLabel, App, Window, Webview, WebviewWindow"};
}

}  // namespace

bool has_label(EventTargetKind kind) {
  return kind != EventTargetKind::kAny && kind != EventTargetKind::kApp;
}

util::Result<EventTarget> event_target_from_json(const nlohmann::json& value) {
  if (!value.is_object()) return util::Error{"expected an object with `kind`"};
  util::Result<EventTargetKind> kind = kind_from_json(value);
  if (!kind) return kind.error();
  // Returns before the label is looked at, so {"kind":"App","label":5} decodes to App with an
  // empty label.
  if (!has_label(kind.value())) return EventTarget{.kind = kind.value()};
  const auto label = value.find("label");
  if (label == value.end()) return util::Error{"missing field `label`"};
  if (!label->is_string()) return util::Error{"`label` must be a string"};
  return EventTarget{.kind = kind.value(), .label = label->get<std::string>()};
}

nlohmann::json event_target_json(const EventTarget& target) {
  nlohmann::json json = {{"kind", kind_name(target.kind)}};
  if (has_label(target.kind)) json["label"] = target.label;
  return json;
}

}  // namespace quarvex::bridge::events
