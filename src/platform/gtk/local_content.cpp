#include "platform/gtk/local_content.h"

#include <string>

#include "access/protocol_address.h"
#include "platform/gtk/scheme_response.h"

namespace quarvex::platform::gtk {
namespace {

constexpr int kNotFound = 404;

void finish_not_found(WebKitURISchemeRequest* request, const std::string& message) {
  WebKitURISchemeResponse* response = new_scheme_response(
      kNotFound, {reinterpret_cast<const uint8_t*>(message.data()), message.size()});
  webkit_uri_scheme_response_set_content_type(response, "text/plain");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// Without a known media type the engine sniffs one, as it would for a file.
void on_local_request(WebKitURISchemeRequest* request, gpointer assets) {
  // Still percent-encoded: the look-up decodes it, once.
  const std::string path = webkit_uri_scheme_request_get_path(request);
  auto found = app::resolve_asset(*static_cast<const app::AssetSet*>(assets), path);
  if (!found) {
    finish_not_found(request, found.error().message);
    return;
  }
  const std::span<const uint8_t> bytes = found.value().bytes;
  const std::string media_type(app::asset_media_type(found.value().key).value_or(""));
  // The asset set is constant for the life of the program, so its bytes are lent, not copied.
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes.data(), bytes.size(), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes.size()),
                                   media_type.empty() ? nullptr : media_type.c_str());
  g_object_unref(stream);
}

}  // namespace

void serve_local_content(WebKitWebContext* context, const app::AssetSet& assets) {
  const std::string scheme(access::kLocalProtocolName);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_local_request,
                                         const_cast<app::AssetSet*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quarvex::platform::gtk
