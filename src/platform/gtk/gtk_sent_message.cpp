/*
 * Cuts one script string, made of a kind letter, an address, a line feed and a text, into a
 * message, or gives nothing when a part is malformed. The bytes are fetched once and the parts are
 * found as views into them.
 */
#include "platform/gtk/gtk_sent_message.h"

#include <boost/url/parse.hpp>

namespace quarvex::platform {
namespace {

constexpr char kPostedKind = 'p';
constexpr char kAwaitedKind = 'a';

// As bytes, since a string may hold U+0000.
std::unique_ptr<GBytes, BytesRelease> string_bytes(JSCValue* value) {
  if (value == nullptr || !jsc_value_is_string(value)) return nullptr;
  return std::unique_ptr<GBytes, BytesRelease>(jsc_value_to_string_as_bytes(value));
}

std::string_view view_of(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // GLib may return null for empty bytes, so that case gets an empty view of its own.
  return data == nullptr ? std::string_view() : std::string_view(data, size);
}

}  // namespace

std::optional<SentMessage> read_sent_message(JSCValue* envelope) {
  std::unique_ptr<GBytes, BytesRelease> bytes = string_bytes(envelope);
  if (!bytes) return std::nullopt;
  const std::string_view whole = view_of(bytes.get());
  const size_t line_end = whole.find('\n');
  if (whole.empty() || line_end == std::string_view::npos) return std::nullopt;
  const char kind = whole.front();
  if (kind != kPostedKind && kind != kAwaitedKind) return std::nullopt;
  // The accepted letter is no line feed, so line_end is at least 1 here and the length cannot
  // wrap: "pU\nhi" has line_end 2 and is cut into "U" and "hi".
  const std::string_view address = whole.substr(1, line_end - 1);
  if (!boost::urls::parse_uri(address)) return std::nullopt;
  return SentMessage{.bytes = std::move(bytes),
                     .document_address = address,
                     .text = whole.substr(line_end + 1),
                     .awaited = kind == kAwaitedKind};
}

}  // namespace quarvex::platform
