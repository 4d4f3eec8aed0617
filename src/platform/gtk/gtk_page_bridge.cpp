#include "platform/gtk/gtk_page_bridge.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/gtk_scheme_response.h"

namespace quarvex::platform {

namespace {

// An exception in the script and a view that went away both end in an error here.
void report_completion(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<bridge::ScriptCompletion> on_done(static_cast<bridge::ScriptCompletion*>(data));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  const bool evaluated = error == nullptr;
  if (error != nullptr) g_error_free(error);
  (*on_done)(evaluated);
}

}  // namespace

// The bridge's hold on the web view; WebKit gives no sign when a view is gone, so the layer
// tracks it itself.
class GtkBridgeTarget : public bridge::WebViewTarget {
 public:
  GtkBridgeTarget(WebKitWebView* view, std::string label) : view_(view), label_(std::move(label)) {}

  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return label_; }
  bool is_alive() const override { return view_ != nullptr; }
  void evaluate_script(const std::string& script, bridge::ScriptCompletion on_done) override {
    if (view_ == nullptr) {
      if (on_done) on_done(false);
      return;
    }
    webkit_web_view_evaluate_javascript(
        view_, script.c_str(), -1, nullptr, nullptr, nullptr, on_done ? report_completion : nullptr,
        on_done ? new bridge::ScriptCompletion(std::move(on_done)) : nullptr);
  }
  void forget_view() { view_ = nullptr; }

 private:
  WebKitWebView* view_;
  std::string label_;
};

namespace {

constexpr char kIpcName[] = "ipc";

struct IpcEndpoint {
  GtkPlatform* platform;
  std::weak_ptr<bridge::WebViewBridge> bridge;
};

void delete_endpoint(gpointer endpoint) { delete static_cast<IpcEndpoint*>(endpoint); }

void forget_view(WebKitWebView*, gpointer target) {
  static_cast<GtkBridgeTarget*>(target)->forget_view();
}

void forget_view_of_dead_process(WebKitWebView*, WebKitWebProcessTerminationReason,
                                 gpointer target) {
  static_cast<GtkBridgeTarget*>(target)->forget_view();
}

void copy_header(const char* name, const char* value, gpointer headers) {
  static_cast<bridge::HeaderMap*>(headers)->insert_or_assign(name, value);
}

std::vector<uint8_t> read_body(WebKitURISchemeRequest* request) {
  std::vector<uint8_t> body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  uint8_t chunk[64 * 1024];
  gssize read = 0;
  while ((read = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr)) > 0) {
    body.insert(body.end(), chunk, chunk + read);
  }
  g_object_unref(stream);
  return body;
}

bridge::HttpRequest to_http_request(WebKitURISchemeRequest* request) {
  bridge::HttpRequest http{
      .method = webkit_uri_scheme_request_get_http_method(request),
      .path = webkit_uri_scheme_request_get_path(request),
  };
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(headers, copy_header, &http.headers);
  }
  http.body = read_body(request);
  return http;
}

struct PendingReply {
  WebKitURISchemeRequest* request;
  bridge::HttpResponse response;
};

// WebKit takes replies on the main thread only.
gboolean finish_reply(gpointer data) {
  std::unique_ptr<PendingReply> reply(static_cast<PendingReply*>(data));
  WebKitURISchemeResponse* response =
      new_scheme_response(reply->response.status, reply->response.body);
  // Content-Type reaches the page only as a header.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : reply->response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(reply->request, response);
  g_object_unref(response);
  g_object_unref(reply->request);
  return G_SOURCE_REMOVE;
}

// Holds the engine's request until the core answers. A request the core drops is released
// unanswered: the engine then keeps the page's fetch pending.
class ReplyTicket {
 public:
  explicit ReplyTicket(WebKitURISchemeRequest* request)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~ReplyTicket() {
    if (request_ != nullptr) g_object_unref(request_);
  }
  ReplyTicket(const ReplyTicket&) = delete;
  ReplyTicket& operator=(const ReplyTicket&) = delete;

  WebKitURISchemeRequest* take() { return std::exchange(request_, nullptr); }

 private:
  WebKitURISchemeRequest* request_;
};

bridge::HttpResponder responder_for(WebKitURISchemeRequest* request) {
  return [ticket = std::make_shared<ReplyTicket>(request)](bridge::HttpResponse response) {
    WebKitURISchemeRequest* answered = ticket->take();
    if (answered == nullptr) return;
    g_main_context_invoke(nullptr, finish_reply, new PendingReply{answered, std::move(response)});
  };
}

}  // namespace

GtkPageBridge::GtkPageBridge(GtkPlatform& platform, WebKitWebView* view, const std::string& label,
                             const BridgeAttacher& attach)
    : platform_(platform),
      view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      target_(std::make_shared<GtkBridgeTarget>(view, label)),
      bridge_(std::make_shared<bridge::WebViewBridge>(attach(target_))) {
  g_signal_connect(view_, "destroy", G_CALLBACK(forget_view), target_.get());
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(forget_view_of_dead_process),
                   target_.get());
  install_scripts();
  register_ipc_scheme();
  register_message_handler();
}

GtkPageBridge::~GtkPageBridge() {
  target_->forget_view();
  g_signal_handlers_disconnect_by_data(view_, target_.get());
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
  g_object_unref(view_);
}

void GtkPageBridge::install_scripts() {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_);
  std::vector<const std::string*> sources;
  for (const std::string& script : bridge_->initialization_scripts) sources.push_back(&script);
  sources.push_back(&bridge_->ipc_global_script);
  for (const std::string* source : sources) {
    WebKitUserScript* script =
        webkit_user_script_new(source->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }
}

// Secure, or https pages could not fetch from it; never "local", or web pages could not at all.
void GtkPageBridge::register_ipc_scheme() {
  WebKitWebContext* context = webkit_web_view_get_context(view_);
  webkit_web_context_register_uri_scheme(context, kIpcName, on_ipc_request,
                                         new IpcEndpoint{&platform_, bridge_}, delete_endpoint);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kIpcName);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kIpcName);
}

// The signal is connected first: a message arriving before it would be lost.
void GtkPageBridge::register_message_handler() {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_);
  g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler(manager, kIpcName);
}

void GtkPageBridge::on_ipc_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* endpoint = static_cast<IpcEndpoint*>(data);
  const std::shared_ptr<bridge::WebViewBridge> bridge = endpoint->bridge.lock();
  if (!bridge) {
    GError* gone = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "web view gone");
    webkit_uri_scheme_request_finish_error(request, gone);
    g_error_free(gone);
    return;
  }
  endpoint->platform->guard(
      [&] { bridge->ipc.handle(to_http_request(request), responder_for(request)); });
}

// The message carries no frame; only the main frame holds the invoke key, so its address is the
// document's.
void GtkPageBridge::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                      gpointer self) {
  auto* page = static_cast<GtkPageBridge*>(self);
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
  const std::string body = text == nullptr ? "" : text;
  g_free(text);
  const char* uri = webkit_web_view_get_uri(page->view_);
  const std::string address = uri == nullptr ? "" : uri;
  page->platform_.guard([&] { page->bridge_->post_message.handle(body, address); });
}

}  // namespace quarvex::platform
