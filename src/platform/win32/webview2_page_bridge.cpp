#include "platform/win32/webview2_page_bridge.h"

#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "access/protocol_address.h"
#include "access/shell_host.h"
#include "bridge/document_token.h"
#include "bridge/fetch_without_key.h"
#include "bridge/ipc_reply.h"
#include "platform/win32/com_text.h"
#include "platform/win32/engine_wait.h"
#include "platform/win32/local_content.h"
#include "platform/win32/resource_reply.h"
#include "platform/win32/web_resource.h"
#include "platform/win32/wide_text.h"
#include "util/engine_url.h"
#include "util/rate_limited_log.h"
#include "window/engine_wait_limit.h"

namespace quarvex::platform::win32 {
namespace {

// A page may post such messages by the million.
util::RateLimitedLog& untokened_message_log() {
  static util::RateLimitedLog log(std::cerr);
  return log;
}

// What cannot be handed to the shell is still answered, never sent on to the network.
constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr int kNotHandedOver = 500;

// Engines that can say so also hand over the requests of service and shared workers, which the
// old filter misses.
HRESULT add_filter(ICoreWebView2* webview, const std::wstring& filter) {
  if (auto webview22 = query<ICoreWebView2_22>(webview, IID_ICoreWebView2_22)) {
    return webview22->AddWebResourceRequestedFilterWithRequestSourceKinds(
        filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  }
  return webview->AddWebResourceRequestedFilter(filter.c_str(),
                                                COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
}

// Every address that may be on one of the shell's hosts, whatever its scheme, user info or port:
// the engine sends every port of a `.localhost` name to this machine. The handler keeps only
// those that are the shell's.
util::Status add_filters(ICoreWebView2* webview) {
  for (std::string_view host : {access::kIpcPseudoHost, access::kLocalPseudoHost}) {
    const std::wstring filter = to_wide("*://*" + std::string(host) + "*");
    if (util::Status added = check(add_filter(webview, filter)); !added) return added;
  }
  return util::success();
}

const app::AssetSet& no_assets() {
  static const app::AssetSet none;
  return none;
}

// The engine runs document-creation scripts in every frame; the bridge belongs to the main
// frame's document alone, so that no embedded page of another origin gets the invoke key, the
// globals or the drag-region handler. `window` and `top` cannot be redefined by a page, and these
// scripts run before any of the page's own.
std::wstring main_frame_only(const std::string& script) {
  return to_wide("if (window === window.top) {\n" + script + "\n}\n");
}

// What the completion handlers of the document-creation scripts report.
struct ScriptsAdded {
  size_t pending = 0;
  HRESULT failure = S_OK;
};

}  // namespace

util::Result<std::unique_ptr<WebView2PageBridge>> WebView2PageBridge::install(
    ComPtr<ICoreWebView2> webview, ComPtr<ICoreWebView2Environment> environment,
    std::weak_ptr<DroppedRequests> dropped, EventLoop& loop, const port::WebViewRequest& request,
    const std::string& window_label) {
  std::unique_ptr<WebView2PageBridge> page(new WebView2PageBridge(
      std::move(webview), std::move(environment), std::move(dropped), loop, request.local_content));
  if (request.attach_bridge) {
    if (util::Status installed =
            page->install_bridge(request.attach_bridge, request.label, window_label);
        !installed) {
      return installed.error();
    }
  }
  if (util::Status installed = page->install_protocols(); !installed) return installed.error();
  return page;
}

WebView2PageBridge::WebView2PageBridge(ComPtr<ICoreWebView2> webview,
                                       ComPtr<ICoreWebView2Environment> environment,
                                       std::weak_ptr<DroppedRequests> dropped, EventLoop& loop,
                                       const app::AssetSet* local_content)
    : webview_(std::move(webview)),
      environment_(std::move(environment)),
      dropped_(std::move(dropped)),
      loop_(loop),
      local_content_(local_content) {}

WebView2PageBridge::~WebView2PageBridge() {
  registrations_.clear();
  if (target_) target_->forget_webview();
  if (bridge_ && bridge_->document_gone) loop_.guard(bridge_->document_gone);
}

util::Status WebView2PageBridge::install_bridge(const port::BridgeAttacher& attach,
                                                const std::string& label,
                                                const std::string& window_label) {
  target_ = std::make_shared<WebView2BridgeTarget>(webview_, label, window_label);
  bridge_.emplace(attach(target_));
  if (util::Status installed = install_scripts(); !installed) return installed;
  // Content starts loading once a navigation has committed: the old document is gone.
  if (util::Status listened = registrations_.listen(
          webview_.Get(), &ICoreWebView2::add_ContentLoading, &ICoreWebView2::remove_ContentLoading,
          IID_ICoreWebView2ContentLoadingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            // In order with the calls the engine raised before it, which run from the loop.
            run_outside_event([this] {
              if (bridge_->document_gone) bridge_->document_gone();
            });
            return S_OK;
          });
      !listened) {
    return listened;
  }
  if (util::Status listened = registrations_.listen(
          webview_.Get(), &ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed,
          IID_ICoreWebView2ProcessFailedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* failure) {
            on_process_failed(failure);
            return S_OK;
          });
      !listened) {
    return listened;
  }
  return registrations_.listen(
      webview_.Get(), &ICoreWebView2::add_WebMessageReceived,
      &ICoreWebView2::remove_WebMessageReceived, IID_ICoreWebView2WebMessageReceivedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* message) {
        return on_web_message(message);
      });
}

// The engine runs them in the order they were added, but puts each in place asynchronously: a
// document that begins before every completion has run may begin without the bridge, so the
// first navigation waits for them.
util::Status WebView2PageBridge::install_scripts() {
  std::vector<const std::string*> scripts;
  // Without the filter that hands over workers' requests, calls travel as posted messages.
  const std::string fetch_guard = bridge::fetch_without_key_script();
  if (!query<ICoreWebView2_22>(webview_.Get(), IID_ICoreWebView2_22)) {
    scripts.push_back(&fetch_guard);
  }
  for (const std::string& script : bridge_->initialization_scripts) scripts.push_back(&script);
  scripts.push_back(&bridge_->ipc_global_script);
  // Shared with the handlers, which the engine may still call after a failed wait.
  auto added = std::make_shared<ScriptsAdded>();
  for (const std::string* script : scripts) {
    auto handler = make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
        [added](HRESULT result, LPCWSTR) {
          if (FAILED(result) && SUCCEEDED(added->failure)) added->failure = result;
          --added->pending;
          return S_OK;
        });
    if (util::Status started = check(webview_->AddScriptToExecuteOnDocumentCreated(
            main_frame_only(*script).c_str(), handler.Get()));
        !started) {
      return started;
    }
    ++added->pending;
  }
  if (util::Status waited = dispatch_until([&] { return added->pending == 0; },
                                           "adding the bridge's scripts", window::kEngineWaitLimit);
      !waited) {
    return waited;
  }
  return check(added->failure);
}

// A renderer that exits takes its document along; the engine starts another, shows its error
// page and leaves reloading to the host. The reloaded document gets the bridge again. The browser
// process's exit ends this web view; WebView2WebView creates another.
void WebView2PageBridge::on_process_failed(ICoreWebView2ProcessFailedEventArgs* failure) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  if (FAILED(failure->get_ProcessFailedKind(&kind))) return;
  const bool browser_gone = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  if (!browser_gone && kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) return;
  if (browser_gone) target_->forget_webview();
  // After the calls the failed document sent before it, which run from the loop: a listener one
  // of them registers goes with its document instead of reaching the reloaded one.
  run_outside_event([this] {
    if (bridge_->document_gone) bridge_->document_gone();
  });
  if (!browser_gone && crash_reload_.allows_reload(std::chrono::steady_clock::now())) {
    webview_->Reload();
  }
}

// The shell's hosts are answered in every web view, with or without a bridge or local content,
// so that no other process's page can appear at them.
util::Status WebView2PageBridge::install_protocols() {
  if (util::Status added = add_filters(webview_.Get()); !added) return added;
  return registrations_.listen(
      webview_.Get(), &ICoreWebView2::add_WebResourceRequested,
      &ICoreWebView2::remove_WebResourceRequested,
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* requested) {
        return on_resource_requested(requested);
      });
}

// A message that is no string is not the bridge's. The sender's own address goes with it: the
// web view may have navigated elsewhere since the document sent it. The bridge puts its document's
// token in front of every message; without one no reply could be kept from the next document, so
// the message is dropped.
HRESULT WebView2PageBridge::on_web_message(ICoreWebView2WebMessageReceivedEventArgs* message) {
  LPWSTR text = nullptr;
  if (FAILED(message->TryGetWebMessageAsString(&text))) return S_OK;
  const std::string body = take_com_string(text);
  const std::optional<bridge::TokenedMessage> posted = bridge::read_tokened_message(body);
  if (!posted) {
    untokened_message_log().write("post-message dropped: it carries no document token");
    return S_OK;
  }
  LPWSTR source = nullptr;
  if (FAILED(message->get_Source(&source))) return S_OK;
  run_outside_event([this, text = std::string(posted->text), address = take_com_string(source),
                     token = std::string(posted->document_token)] {
    bridge_->post_message.handle(text, address, token);
  });
  return S_OK;
}

// Addresses that are not the shell's pass on to the network untouched; the filters also let
// through some that only look like them.
HRESULT WebView2PageBridge::on_resource_requested(
    ICoreWebView2WebResourceRequestedEventArgs* requested) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR uri = nullptr;
  if (FAILED(requested->get_Request(request.GetAddressOf())) || !request ||
      FAILED(request->get_Uri(&uri))) {
    refuse(requested, kNotHandedOver, "the web engine did not hand the request over");
    return S_OK;
  }
  const std::optional<boost::urls::url> address = util::parse_engine_url(take_com_string(uri));
  if (!address) {
    refuse(requested, kBadRequest, "the request address is not a valid URL");
    return S_OK;
  }
  const access::ShellHost host = access::shell_host(*address);
  if (host == access::ShellHost::kNone) return S_OK;
  auto reply = ResourceReply::defer(requested, environment_, dropped_, loop_);
  if (!reply) {
    refuse(requested, kNotHandedOver, "the web engine gave no deferral for the request");
    return S_OK;
  }
  const std::string path(address->encoded_path());
  if (host == access::ShellHost::kLocalContent) {
    reply->answer(local_content_response(local_content_ ? *local_content_ : no_assets(), path));
  } else if (!bridge_) {
    reply->answer(bridge::ipc_failure_reply(kNotFound, "this web view has no bridge"));
  } else {
    answer_call(std::move(request), path, std::move(reply));
  }
  return S_OK;
}

// The deferral keeps the request, its body included, until the command has run from the loop.
void WebView2PageBridge::answer_call(ComPtr<ICoreWebView2WebResourceRequest> request,
                                     const std::string& path,
                                     std::shared_ptr<ResourceReply> reply) {
  auto http = read_request(request.Get(), path);
  if (!http) {
    reply->answer(bridge::ipc_failure_reply(kNotHandedOver, http.error().message));
    return;
  }
  run_outside_event([this, request = std::move(request), http = std::move(http).value(),
                     reply = std::move(reply)] {
    bridge_->ipc.handle(
        http, [&] { return read_request_body(request.Get()); }, reply->responder());
  });
}

// The reference forbids calling back into the engine, or running a message loop such as a
// dialog's, inside its events; a command may do either. What a page sends therefore runs from
// the loop, in the order the engine raised it, and not once this bridge has gone.
void WebView2PageBridge::run_outside_event(std::function<void()> dispatch) {
  loop_.post([alive = std::weak_ptr<void>(lifetime_), dispatch = std::move(dispatch)] {
    if (!alive.expired()) dispatch();
  });
}

void WebView2PageBridge::refuse(ICoreWebView2WebResourceRequestedEventArgs* requested, int status,
                                std::string_view reason) {
  answer_at_once(requested, environment_.Get(), bridge::ipc_failure_reply(status, reason));
}

}  // namespace quarvex::platform::win32
