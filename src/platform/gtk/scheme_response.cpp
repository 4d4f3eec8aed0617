/*
 * Wraps a block of bytes and a status code as a WebKit response whose body is read from a memory
 * stream.
 */
#include "platform/gtk/scheme_response.h"

namespace quarvex::platform::gtk {

WebKitURISchemeResponse* new_scheme_response(int status, std::span<const uint8_t> body) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The stream holds its own reference, so this one can go.
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  return response;
}

}  // namespace quarvex::platform::gtk
