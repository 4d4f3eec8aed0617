/*
 * Fills named slots in a script text in one pass from left to right, and quotes text for use in
 * scripts. Values go in raw and are not scanned again, so one meant as a string needs
 * `js_string_literal` first.
 */
#include "bridge/script_template.h"

#include <nlohmann/json.hpp>

#include "util/json_text.h"

namespace quarvex::bridge {
namespace {

constexpr std::string_view kSlotPrefix = "__SLOT_";
constexpr std::string_view kSlotSuffix = "__";

const ScriptSlot* find_slot(std::string_view name, std::initializer_list<ScriptSlot> slots) {
  for (const ScriptSlot& slot : slots) {
    if (slot.name == name) return &slot;
  }
  return nullptr;
}

}  // namespace

std::string fill_script_template(std::string_view text, std::initializer_list<ScriptSlot> slots) {
  std::string filled;
  filled.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find(kSlotPrefix, at);
    const size_t name_start = start + kSlotPrefix.size();
    // The name ends at the first `__` after the prefix, so it cannot hold two underscores in a
    // row. In `a__SLOT_X__b` the slot starts at 1, its name spans 8 to 9, and copying resumes at
    // 11.
    const size_t end = start == std::string_view::npos ? start : text.find(kSlotSuffix, name_start);
    // An unclosed prefix is no slot; the append after the loop copies it with the rest.
    if (end == std::string_view::npos) break;
    const ScriptSlot* slot = find_slot(text.substr(name_start, end - name_start), slots);
    const size_t after = end + kSlotSuffix.size();
    filled.append(text.substr(at, start - at));
    filled.append(slot ? slot->value : text.substr(start, after - start));
    at = after;
  }
  filled.append(text.substr(std::min(at, text.size())));
  return filled;
}

std::string js_string_literal(std::string_view text) { return util::to_ascii_json_text(text); }

}  // namespace quarvex::bridge
