// A web view with nothing of the shell in it, only the engine's own ways for page script to reach
// native code, each answered at once: the baseline of the round-trip benchmark.
//   bare_engine_paths PAGE_ADDRESS
// Each path takes a decimal count and answers with that many 'x': the "bare" scheme as the body
// of a POST reply, the "bareEvaluate" handler by evaluating a call of the page's
// bareAnswer(text) with the text in the script, the "bareCall" handler by calling the same
// function with the text as an argument, the "bareReply" handler through the engine's reply to
// the message. "bareWorldReply" is the last in a script world of its own, which page script
// reaches only through events of the window: the engine's share of a bridge whose sender the page
// cannot forge.
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

namespace {

std::string answer_for(const std::string& request) {
  return std::string(std::strtoul(request.c_str(), nullptr, 10), 'x');
}

std::string body_of(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  char chunk[4096];
  gssize read = 0;
  while ((read = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr)) > 0) {
    body.append(chunk, static_cast<size_t>(read));
  }
  g_object_unref(stream);
  return body;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  const std::string answer = answer_for(body_of(request));
  GBytes* bytes = g_bytes_new(answer.data(), answer.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.size()));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_response_set_content_type(response, "text/plain");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

std::string text_of(JSCValue* value) {
  char* text = jsc_value_to_string(value);
  std::string result(text);
  g_free(text);
  return result;
}

void on_evaluate_message(WebKitUserContentManager*, WebKitJavascriptResult* message,
                         gpointer view) {
  const std::string answer = answer_for(text_of(webkit_javascript_result_get_js_value(message)));
  const std::string script = "bareAnswer('" + answer + "')";
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void on_call_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
  const std::string answer = answer_for(text_of(webkit_javascript_result_get_js_value(message)));
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "text", g_variant_new_string(answer.c_str()));
  GVariant* call_arguments = g_variant_ref_sink(g_variant_dict_end(&arguments));
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), "bareAnswer(text)", -1,
                                                 call_arguments, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
  g_variant_unref(call_arguments);
}

gboolean on_reply_message(WebKitUserContentManager*, JSCValue* value,
                          WebKitScriptMessageReply* reply, gpointer) {
  const std::string answer = answer_for(text_of(value));
  JSCValue* result = jsc_value_new_string(jsc_value_get_context(value), answer.c_str());
  webkit_script_message_reply_return_value(reply, result);
  g_object_unref(result);
  return TRUE;
}

// Relays the page's "bare:call" events to the handler of its world, and its replies back as
// "bare:reply" events.
constexpr char kRelayWorld[] = "relay";
constexpr char kRelayScript[] = R"(
  window.addEventListener('bare:call', (event) => {
    window.webkit.messageHandlers.bareWorldReply.postMessage(event.detail).then((reply) =>
      window.dispatchEvent(new CustomEvent('bare:reply', { detail: reply })));
  });)";

void add_relay(WebKitUserContentManager* manager) {
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kRelayWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  g_signal_connect(manager, "script-message-with-reply-received::bareWorldReply",
                   G_CALLBACK(on_reply_message), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bareWorldReply",
                                                                         kRelayWorld);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", on_scheme_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager);
  g_signal_connect(manager, "script-message-received::bareEvaluate",
                   G_CALLBACK(on_evaluate_message), view);
  webkit_user_content_manager_register_script_message_handler(manager, "bareEvaluate");
  g_signal_connect(manager, "script-message-received::bareCall", G_CALLBACK(on_call_message), view);
  webkit_user_content_manager_register_script_message_handler(manager, "bareCall");
  g_signal_connect(manager, "script-message-with-reply-received::bareReply",
                   G_CALLBACK(on_reply_message), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bareReply",
                                                                         nullptr);
  add_relay(manager);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
