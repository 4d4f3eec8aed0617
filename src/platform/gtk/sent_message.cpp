/*
 * Reads the sender and the text out of a value that a script posted, in either of two shapes. Both
 * shapes share read_start() for the kind, token and address, and differ only in how the text is
 * set apart. The strings stay where JavaScriptCore put them: the result owns the bytes and its
 * other parts are views into them.
 */
#include "platform/gtk/sent_message.h"

#include "bridge/document_token.h"
#include "util/engine_url.h"

namespace quarvex::platform::gtk {
namespace {

constexpr char kPostedKind = 'p';
constexpr char kAwaitedKind = 'a';

// The bytes of a string value, as bytes since a string may hold U+0000; `sent` keeps them.
std::optional<std::string_view> keep_string(JSCValue* value, SentMessage& sent) {
  if (value == nullptr || !jsc_value_is_string(value)) return std::nullopt;
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  // Owned before it is read, so no return path leaks it. When a second string makes the vector
  // grow, only the owning pointers move, and views into the first string stay valid.
  sent.bytes.emplace_back(bytes);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return data == nullptr ? std::string_view() : std::string_view(data, size);
}

bool read_start(std::string_view start, SentMessage& sent) {
  if (start.empty()) return false;
  const char kind = start.front();
  if (kind != kPostedKind && kind != kAwaitedKind) return false;
  // substr() shortens the token when the start is too short, so the offset on the next line never
  // passes the end; the token check then decides.
  const std::string_view token = start.substr(1, bridge::kDocumentTokenLength);
  const std::string_view address = start.substr(1 + token.size());
  if (!bridge::is_document_token(token) || !util::parse_engine_url(address)) return false;
  sent.document_token = token;
  sent.document_address = address;
  sent.awaited = kind == kAwaitedKind;
  return true;
}

std::optional<SentMessage> read_joined_envelope(JSCValue* envelope) {
  SentMessage sent;
  const std::optional<std::string_view> whole = keep_string(envelope, sent);
  if (!whole) return std::nullopt;
  // Only the first line feed divides: later ones belong to the text, and one at the very end gives
  // an empty text.
  const size_t line_end = whole->find('\n');
  if (line_end == std::string_view::npos || !read_start(whole->substr(0, line_end), sent)) {
    return std::nullopt;
  }
  sent.text = whole->substr(line_end + 1);
  return sent;
}

JSCValue* element(JSCValue* array, unsigned index) {
  return jsc_value_object_get_property_at_index(array, index);
}

bool has_two_elements(JSCValue* array) {
  JSCValue* length = jsc_value_object_get_property(array, "length");
  const bool two = jsc_value_is_number(length) && jsc_value_to_double(length) == 2;
  g_object_unref(length);
  return two;
}

std::optional<SentMessage> read_split_envelope(JSCValue* envelope) {
  if (!has_two_elements(envelope)) return std::nullopt;
  SentMessage sent;
  JSCValue* start_value = element(envelope, 0);
  JSCValue* text_value = element(envelope, 1);
  const std::optional<std::string_view> start = keep_string(start_value, sent);
  const std::optional<std::string_view> text = keep_string(text_value, sent);
  // The byte blocks are separate from the script values, so the views outlive these references.
  g_object_unref(start_value);
  g_object_unref(text_value);
  if (!start || !text || !read_start(*start, sent)) return std::nullopt;
  sent.text = *text;
  return sent;
}

}  // namespace

std::optional<SentMessage> read_sent_message(JSCValue* envelope) {
  if (envelope != nullptr && jsc_value_is_array(envelope)) return read_split_envelope(envelope);
  return read_joined_envelope(envelope);
}

}  // namespace quarvex::platform::gtk
