/*
 * Decides whether a name may be used for an event by walking it one code point at a time and
 * testing each for a letter, a digit or one of four signs. The walk does no bounds checks, so the
 * UTF-8 check has to come first. The emitter's check wraps the same test and turns a refusal into
 * an error that quotes the name.
 */
#include "bridge/events/event_name.h"

#include <string>

#include "bridge/events/alphanumeric.h"
#include "util/percent_decode.h"

namespace quarvex::bridge::events {
namespace {

bool is_sign(char32_t code_point) {
  return code_point == '-' || code_point == '/' || code_point == ':' || code_point == '_';
}

// `text` must be valid UTF-8.
char32_t decode_next(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte gives the length. For C3 A9, 0xC3 is below 0xE0, so two bytes; the mask 0x1F
  // leaves 3, and (3 << 6) | 0x29 is 0xE9.
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code_point = lead & kLeadBits[length];
  for (size_t at = 1; at < length; ++at) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[at]) & 0x3Fu);
  }
  text.remove_prefix(length);
  return code_point;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  if (util::to_valid_utf8(name) != name) return false;
  while (!name.empty()) {
    const char32_t code_point = decode_next(name);
    if (!is_alphanumeric(code_point) && !is_sign(code_point)) return false;
  }
  return true;
}

util::Status check_emitted_event_name(std::string_view name) {
  if (is_valid_event_name(name)) return util::success();
  return util::Error{"only alphanumeric, '-', '/', ':', '_' permitted for event names: " +
                     std::string(name)};
}

}  // namespace quarvex::bridge::events
