#pragma once

#include <string_view>

#include "bridge/channel_data_queue.h"
#include "bridge/ipc_protocol.h"
#include "bridge/web_view_target.h"

namespace quarvex::bridge {

// Receives what the documents of one web view post over the engine's message channel.
class PostMessageHandler {
 public:
  PostMessageHandler(WebViewEvaluator page, ChannelDataQueue& queue, RequestSink decide)
      : page_(std::move(page)), queue_(queue), decide_(std::move(decide)) {}

  // Main thread. `document_address` is the address of the document that posted the message.
  void handle(std::string_view message, std::string_view document_address) const;

 private:
  WebViewEvaluator page_;
  ChannelDataQueue& queue_;
  RequestSink decide_;
};

}  // namespace quarvex::bridge
