/*
 * Builds the script texts that bring an answer or an error message to a page. What
 * `callback_argument` returns can go straight to `run_callback_script`, which inserts its argument
 * unescaped, so that argument must already be a valid script expression. The functions share no
 * state and only return text; none of them runs it.
 */
#include "bridge/reply_scripts.h"

#include "bridge/script_template.h"

namespace quarvex::bridge {
namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

bool is_object_or_array(std::string_view json_text) {
  return json_text.starts_with('{') || json_text.starts_with('[');
}

// A JSON text may hold line terminators (whitespace between tokens, U+2028 and U+2029 even
// inside strings); none may stand unescaped in a single-quoted literal.
void append_single_quoted(std::string& out, std::string_view text) {
  out.push_back('\'');
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\' || c == '\'') {
      // A JSON escape must survive two readings: `\"` is written as `\\"`, which the script engine
      // turns back into the `\"` that JSON.parse expects.
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (text.substr(at).starts_with(kLineSeparator)) {
      out.append("\\u2028");
      // The separator is three bytes long; skipping two leaves the last to the loop's own `++at`.
      at += kLineSeparator.size() - 1;
    } else if (text.substr(at).starts_with(kParagraphSeparator)) {
      out.append("\\u2029");
      at += kParagraphSeparator.size() - 1;
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\'');
}

}  // namespace

std::string callback_argument(std::string_view json_text, size_t literal_limit) {
  // Only the first byte decides the kind, so an object behind leading whitespace stays plain, as
  // does a text of exactly 10240 bytes.
  if (json_text.size() <= kJsonParseThreshold || !is_object_or_array(json_text)) {
    return std::string(json_text);
  }
  std::string parsed = "JSON.parse(";
  parsed.reserve(json_text.size() + json_text.size() / 8 + 16);
  append_single_quoted(parsed, json_text);
  parsed.push_back(')');
  return parsed.size() < literal_limit ? parsed : std::string(json_text);
}

std::string run_callback_script(uint32_t id, std::string_view argument) {
  std::string script = "window.__SHELL_INTERNALS__.runCallback(";
  script.reserve(script.size() + argument.size() + 16);
  script.append(std::to_string(id)).append(", ").append(argument).push_back(')');
  return script;
}

std::string json_byte_array(std::span<const uint8_t> bytes) {
  std::string array = "[";
  // At most three digits and a comma per byte: 1, 20 and 255 reserve 14 characters and use 10.
  array.reserve(bytes.size() * 4 + 2);
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (at > 0) array.push_back(',');
    array.append(std::to_string(bytes[at]));
  }
  array.push_back(']');
  return array;
}

std::string console_error_script(std::string_view text) {
  return "console.error(" + js_string_literal(text) + ")";
}

}  // namespace quarvex::bridge
