#pragma once

#include <string_view>

#include "access/invoke_key_gate.h"
#include "bridge/awaited_answer.h"
#include "bridge/channel_data_queue.h"
#include "bridge/ipc_protocol.h"
#include "bridge/web_view_target.h"

namespace quarvex::bridge {

struct PostMessageRecord;

// Receives what the documents of one web view post over the engine's message channel.
class PostMessageHandler {
 public:
  PostMessageHandler(WebViewEvaluator page, ChannelDataQueue& queue,
                     const access::InvokeKeyGate& keys, RequestSink decide)
      : page_(std::move(page)), queue_(queue), keys_(keys), decide_(std::move(decide)) {}

  // Main thread. `document_address` is the address of the document that posted the message.
  // The reply reaches the page as evaluated script; given the posting document's token
  // (is_document_token), only that document runs it.
  void handle(std::string_view message, std::string_view document_address,
              std::string_view document_token = {}) const;
  // The reply is `answer`'s text (see awaited_reply_text), which the engine hands to the promise
  // of the posted message; a message with the right invoke key that cannot be read is answered
  // with an empty text, one without that key not at all. What else reaches the page, the parser's
  // error line, runs only in the document that holds `document_token`.
  void handle_awaited(std::string_view message, std::string_view document_address,
                      std::string_view document_token, AwaitedAnswer answer) const;

 private:
  // The web view, bound to the document that holds `document_token` unless that is empty.
  WebViewEvaluator bound_page(std::string_view document_token) const;
  // False when the message went nowhere: its web view is gone, or it carries the right key but is
  // no record. A message without the right key is dropped: true, and `reply_for` is not called.
  // `reply_for(record)` gives the reply channel of the record read from the message. Both callers
  // are in the source file, which defines it.
  template <typename ReplyFor>
  bool dispatch(std::string_view document_token, std::string_view message,
                std::string_view document_address, const ReplyFor& reply_for) const;

  WebViewEvaluator page_;
  ChannelDataQueue& queue_;
  const access::InvokeKeyGate& keys_;
  RequestSink decide_;
};

}  // namespace quarvex::bridge
