/*
 * Walks a JSON value depth first and appends its text to one string that all calls share. The
 * public write picks a form by type; objects and arrays write their brackets and commas and call
 * it again for each element, and object keys take the same path as string values. A false from any
 * depth runs up through every caller, and the text written so far is then discarded, so no partial
 * result gets out.
 */
#include "util/json_quick_writer.h"

#include <charconv>

#include "util/json_string_scan.h"
#include "util/utf8_sequence.h"

namespace quarvex::util {
namespace {

using nlohmann::json;

// The library's escapes: short forms where JSON has them, \u00xx in lower case for the other
// control characters.
void append_escape(std::string& into, char byte) {
  switch (byte) {
    case '"':
      into += "\\\"";
      return;
    case '\\':
      into += "\\\\";
      return;
    case '\b':
      into += "\\b";
      return;
    case '\f':
      into += "\\f";
      return;
    case '\n':
      into += "\\n";
      return;
    case '\r':
      into += "\\r";
      return;
    case '\t':
      into += "\\t";
      return;
    default:
      constexpr char kHex[] = "0123456789abcdef";
      const auto value = static_cast<unsigned char>(byte);
      into += "\\u00";
      into += kHex[value >> 4];
      into += kHex[value & 0xF];
  }
}

class QuickWriter {
 public:
  explicit QuickWriter(std::string& into) : into_(into) {}

  bool write(const json& value) {
    switch (value.type()) {
      case json::value_t::object:
        return write_object(value.get_ref<const json::object_t&>());
      case json::value_t::array:
        return write_array(value.get_ref<const json::array_t&>());
      case json::value_t::string:
        return write_string(value.get_ref<const json::string_t&>());
      case json::value_t::boolean:
        into_ += value.get<bool>() ? "true" : "false";
        return true;
      case json::value_t::null:
        into_ += "null";
        return true;
      case json::value_t::number_integer:
        return write_integer(value.get<json::number_integer_t>());
      case json::value_t::number_unsigned:
        return write_integer(value.get<json::number_unsigned_t>());
      // Dump writes null for NaN and infinity, so these stay valid JSON too.
      case json::value_t::number_float:
        // Short and rare: the library's own shortest form.
        into_ += value.dump();
        return true;
      default:
        // Binary and discarded values end here, which gives up the whole text.
        return false;
    }
  }

 private:
  // Keys come in the order the object stores them, which is also the order the library's dump
  // uses.
  bool write_object(const json::object_t& object) {
    into_ += '{';
    bool first = true;
    for (const auto& [key, element] : object) {
      if (!first) into_ += ',';
      first = false;
      if (!write_string(key)) return false;
      into_ += ':';
      if (!write(element)) return false;
    }
    into_ += '}';
    return true;
  }

  bool write_array(const json::array_t& array) {
    into_ += '[';
    bool first = true;
    for (const json& element : array) {
      if (!first) into_ += ',';
      first = false;
      if (!write(element)) return false;
    }
    into_ += ']';
    return true;
  }

  // Plain runs are copied whole.
  bool write_string(std::string_view text) {
    // Room for the text and its two quotes; escapes may still make the string grow.
    into_.reserve(into_.size() + text.size() + 2);
    into_ += '"';
    while (!text.empty()) {
      const size_t run = plain_json_string_run(text);
      into_.append(text.substr(0, run));
      text.remove_prefix(run);
      if (text.empty()) break;
      const auto byte = static_cast<unsigned char>(text.front());
      if (byte < 0x80) {
        append_escape(into_, text.front());
        text.remove_prefix(1);
        continue;
      }
      const Utf8SequenceScan scan = scan_utf8_sequence(text);
      if (!scan.well_formed()) return false;
      into_.append(text.substr(0, scan.expected));
      text.remove_prefix(scan.expected);
    }
    into_ += '"';
    return true;
  }

  template <typename Integer>
  bool write_integer(Integer number) {
    // Enough for either 64-bit type: the longest, -9223372036854775808 and 18446744073709551615,
    // take 20 characters, and no terminating zero is written.
    char digits[24];
    const auto [end, failure] = std::to_chars(digits, digits + sizeof digits, number);
    into_.append(digits, end);
    return failure == std::errc();
  }

  std::string& into_;
};

}  // namespace

std::optional<std::string> quick_write_json(const json& value) {
  std::string text;
  if (!QuickWriter(text).write(value)) return std::nullopt;
  return text;
}

}  // namespace quarvex::util
