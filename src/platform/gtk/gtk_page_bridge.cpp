#include "platform/gtk/gtk_page_bridge.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/awaited_message_sender.h"
#include "platform/gtk/scheme_response.h"
#include "platform/gtk/sent_message.h"
#include "util/rate_limited_log.h"

namespace quarvex::platform::gtk {
namespace {

constexpr char kIpcName[] = "ipc";

struct IpcEndpoint {
  GtkPlatform* platform;
  std::weak_ptr<bridge::WebViewBridge> bridge;
};

void delete_endpoint(gpointer endpoint) { delete static_cast<IpcEndpoint*>(endpoint); }

// A page may post such messages by the million.
util::RateLimitedLog& unreadable_message_log() {
  static util::RateLimitedLog log(std::cerr);
  return log;
}

// `world` names a script world of its own; none is the page's.
void add_main_frame_script(WebKitUserContentManager* manager, const std::string& source,
                           const char* world = nullptr) {
  constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  WebKitUserScript* script =
      world == nullptr
          ? webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr)
          : webkit_user_script_new_for_world(source.c_str(), frames, time, world, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void copy_header(const char* name, const char* value, gpointer headers) {
  static_cast<access::HeaderMap*>(headers)->insert_or_assign(name, value);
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

// Without the body, which the bridge reads only for a call it will serve.
access::HttpRequest to_http_request(WebKitURISchemeRequest* request) {
  access::HttpRequest http{
      .method = webkit_uri_scheme_request_get_http_method(request),
      .path = webkit_uri_scheme_request_get_path(request),
  };
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(headers, copy_header, &http.headers);
  }
  return http;
}

struct PendingReply {
  WebKitURISchemeRequest* request;
  access::HttpResponse response;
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

gboolean fail_request(gpointer data) {
  auto* request = static_cast<WebKitURISchemeRequest*>(data);
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "not answered");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
  g_object_unref(request);
  return G_SOURCE_REMOVE;
}

// Holds the engine's request until the core answers. A request the core drops (a call without
// the right invoke key) gets no response, and is failed instead: the engine would otherwise keep
// it, body and all, for as long as the document lives. The page's fetch rejects as it would for
// a network failure.
class ReplyTicket {
 public:
  explicit ReplyTicket(WebKitURISchemeRequest* request)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~ReplyTicket() {
    if (request_ != nullptr) g_main_context_invoke(nullptr, fail_request, request_);
  }
  ReplyTicket(const ReplyTicket&) = delete;
  ReplyTicket& operator=(const ReplyTicket&) = delete;

  WebKitURISchemeRequest* take() { return std::exchange(request_, nullptr); }

 private:
  WebKitURISchemeRequest* request_;
};

bridge::HttpResponder responder_for(WebKitURISchemeRequest* request) {
  return [ticket = std::make_shared<ReplyTicket>(request)](access::HttpResponse response) {
    WebKitURISchemeRequest* answered = ticket->take();
    if (answered == nullptr) return;
    g_main_context_invoke(nullptr, finish_reply, new PendingReply{answered, std::move(response)});
  };
}

}  // namespace

GtkPageBridge::GtkPageBridge(GtkPlatform& platform, WebKitWebView* view, const std::string& label,
                             const port::BridgeAttacher& attach)
    : platform_(platform),
      view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      target_(std::make_shared<GtkBridgeTarget>(platform, view, label)),
      bridge_(std::make_shared<bridge::WebViewBridge>(attach(target_))),
      crash_reload_(view) {
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_process_terminated), this);
  install_scripts();
  register_ipc_scheme();
  register_message_handler();
}

GtkPageBridge::~GtkPageBridge() {
  target_->forget_view();
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
  g_object_unref(view_);
  platform_.guard(bridge_->document_gone);
}

void GtkPageBridge::install_scripts() {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_);
  add_main_frame_script(manager, bridge_->message_sender_script, kBridgeWorld);
  for (const std::string& script : bridge_->initialization_scripts) {
    add_main_frame_script(manager, script);
  }
  add_main_frame_script(manager, bridge_->ipc_global_script);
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

// The handler exists in the bridge's script world only, so every message comes through the
// sender script there. The signal is connected first: a message arriving before it would be lost.
void GtkPageBridge::register_message_handler() {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_);
  g_signal_connect(manager, "script-message-with-reply-received::ipc",
                   G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kIpcName,
                                                                         kBridgeWorld);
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
  endpoint->platform->guard([&] {
    bridge->ipc.handle(
        to_http_request(request),
        [request] { return util::Result<std::vector<uint8_t>>(read_body(request)); },
        responder_for(request));
  });
}

void GtkPageBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* page = static_cast<GtkPageBridge*>(self);
  if (event == WEBKIT_LOAD_COMMITTED) page->platform_.guard(page->bridge_->document_gone);
}

void GtkPageBridge::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self) {
  auto* page = static_cast<GtkPageBridge*>(self);
  page->platform_.guard(page->bridge_->document_gone);
}

// The engine names no sender; the bridge's script world put the sending document's address
// beside the message. The web view's own address would not do: while a navigation is under way it
// may already name the next document although the current one still posts. An awaited message is
// answered through the engine's reply, which only the document that posted it receives, or, when
// long, through a call that only the document holding the sender's token passes on. Whatever else
// the message leaves for the page is bound to that token too.
gboolean GtkPageBridge::on_script_message(WebKitUserContentManager*, JSCValue* envelope,
                                          WebKitScriptMessageReply* reply, gpointer self) {
  auto* page = static_cast<GtkPageBridge*>(self);
  JSCContext* context = jsc_value_get_context(envelope);
  std::optional<SentMessage> sent = read_sent_message(envelope);
  if (!sent) {
    unreadable_message_log().write("post-message dropped: its sender could not be established");
    answer_empty(reply, context);
    return TRUE;
  }
  if (!sent->awaited) answer_empty(reply, context);
  page->platform_.guard([&] {
    bridge::PostMessageHandler& handler = page->bridge_->post_message;
    if (sent->awaited) {
      const AwaitedMessageSender sender{reply, context, page->view_, sent->document_token};
      handler.handle_awaited(sent->text, sent->document_address, sent->document_token,
                             awaited_answer(sender));
    } else {
      handler.handle(sent->text, sent->document_address, sent->document_token);
    }
  });
  return TRUE;
}

}  // namespace quarvex::platform::gtk
