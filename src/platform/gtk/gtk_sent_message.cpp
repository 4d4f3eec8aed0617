#include "platform/gtk/gtk_sent_message.h"

#include <boost/url/parse.hpp>

namespace quarvex::platform {
namespace {

// As bytes, since a string may hold U+0000.
std::optional<std::string> string_property(JSCValue* object, const char* name) {
  JSCValue* property = jsc_value_object_get_property(object, name);
  if (property == nullptr) return std::nullopt;
  std::optional<std::string> text;
  if (jsc_value_is_string(property)) {
    if (GBytes* utf8 = jsc_value_to_string_as_bytes(property)) {
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(utf8, &size));
      text.emplace(data == nullptr ? "" : std::string(data, size));
      g_bytes_unref(utf8);
    }
  }
  g_object_unref(property);
  return text;
}

bool is_true_property(JSCValue* object, const char* name) {
  JSCValue* property = jsc_value_object_get_property(object, name);
  if (property == nullptr) return false;
  const bool is_true = jsc_value_is_boolean(property) && jsc_value_to_boolean(property);
  g_object_unref(property);
  return is_true;
}

}  // namespace

std::optional<SentMessage> read_sent_message(JSCValue* envelope) {
  if (envelope == nullptr || !jsc_value_is_object(envelope)) return std::nullopt;
  std::optional<std::string> address = string_property(envelope, "address");
  if (!address || !boost::urls::parse_uri(*address)) return std::nullopt;
  std::optional<std::string> text = string_property(envelope, "message");
  if (!text) return std::nullopt;
  return SentMessage{.document_address = std::move(*address),
                     .text = std::move(*text),
                     .awaited = is_true_property(envelope, "awaited")};
}

}  // namespace quarvex::platform
