#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/channel_data_queue.h"
#include "bridge/events/event_hub.h"
#include "bridge/ipc_protocol.h"
#include "bridge/page_scripts.h"
#include "bridge/post_message_handler.h"
#include "bridge/web_view_target.h"

namespace quarvex::bridge {

// What a desktop layer installs in one web view, before its first navigation.
struct WebViewBridge {
  // Document-creation scripts for the main frame, in order.
  std::vector<std::string> initialization_scripts;
  // Defines the global `ipc`; run at document creation as well.
  std::string ipc_global_script;
  // Run at document creation in the bridge's own script world, where the engine has one.
  std::string message_sender_script;
  IpcProtocol ipc;
  PostMessageHandler post_message;
  // The layer calls it when the web view's document goes away: a navigation commits, or the web
  // view closes. What the document left in the shell goes with it: its channel data and its
  // listeners.
  std::function<void()> document_gone;
};

// The bridge's process-wide parts, handed to every web view the shell creates.
class PageBridge {
 public:
  // `keys` holds back the calls without the right invoke key before their bodies are read.
  PageBridge(const PageScripts& scripts, ChannelDataQueue& channel_data,
             const access::InvokeKeyGate& keys, RequestSink decide, PostToMainThread post,
             events::EventHub& events)
      : scripts_(scripts),
        channel_data_(channel_data),
        keys_(keys),
        decide_(std::move(decide)),
        post_(std::move(post)),
        events_(events) {}

  // From now on events can reach the web view too.
  WebViewBridge attach(std::shared_ptr<WebViewTarget> webview, bool use_https_scheme) const {
    events_.webviews().add(WebViewEvaluator(webview, post_));
    return WebViewBridge{
        .initialization_scripts =
            scripts_.initialization_scripts({.window_label = webview->window_label(),
                                             .webview_label = webview->label(),
                                             .use_https_scheme = use_https_scheme}),
        .ipc_global_script = scripts_.ipc_global_script(),
        .message_sender_script = scripts_.message_sender_script(),
        .ipc = IpcProtocol(webview, post_, keys_, decide_),
        .post_message =
            PostMessageHandler(WebViewEvaluator(webview, post_), channel_data_, keys_, decide_),
        .document_gone =
            [&queue = channel_data_, &events = events_, label = webview->label()] {
              queue.drop(label);
              events.forget_document(label);
            },
    };
  }

 private:
  const PageScripts& scripts_;
  ChannelDataQueue& channel_data_;
  const access::InvokeKeyGate& keys_;
  RequestSink decide_;
  PostToMainThread post_;
  events::EventHub& events_;
};

}  // namespace quarvex::bridge
