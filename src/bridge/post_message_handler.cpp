#include "bridge/post_message_handler.h"

#include "access/channel_plugin.h"
#include "access/invoke_request.h"
#include "bridge/awaited_reply.h"
#include "bridge/post_message_record.h"
#include "bridge/post_message_reply.h"
#include "bridge/record_invoke_key.h"
#include "bridge/reply_scripts.h"
#include "util/engine_url.h"

namespace quarvex::bridge {

void PostMessageHandler::handle(std::string_view message, std::string_view document_address,
                                std::string_view document_token) const {
  const WebViewEvaluator document = bound_page(document_token);
  const auto reply_for = [&](const PostMessageRecord& record) -> access::ReplyChannel {
    const PostMessageReplyTarget target{
        .success_callback = record.callback,
        .error_callback = record.error,
        .custom_protocol_ipc_blocked = record.custom_protocol_ipc_blocked,
        .is_channel_fetch = record.cmd == access::kChannelFetchCommand,
    };
    return [document, &queue = queue_, target](access::InvokeResponse response) {
      reply_by_script(document, queue, target, std::move(response));
    };
  };
  dispatch(document_token, message, document_address, reply_for);
}

void PostMessageHandler::handle_awaited(std::string_view message, std::string_view document_address,
                                        std::string_view document_token,
                                        AwaitedAnswer answer) const {
  const auto reply_for = [&](const PostMessageRecord& record) -> access::ReplyChannel {
    return
        [answer, success = record.callback, error = record.error](access::InvokeResponse response) {
          answer(awaited_reply_text(success, error, std::move(response)));
        };
  };
  // A message that was not read still ends the page's wait.
  if (!dispatch(document_token, message, document_address, reply_for)) {
    answer(std::string());
  }
}

WebViewEvaluator PostMessageHandler::bound_page(std::string_view document_token) const {
  return document_token.empty() ? page_ : page_.for_document(document_token);
}

// The record is read only once its key is found right: a page without the key must not make the
// shell build whatever value it sent, nor hear anything back. The parse error goes to the posting
// document like any reply: the parser's message quotes the text.
template <typename ReplyFor>
bool PostMessageHandler::dispatch(std::string_view document_token, std::string_view message,
                                  std::string_view document_address,
                                  const ReplyFor& reply_for) const {
  if (!page_.webview()->is_alive()) return false;
  if (!keys_.admits(find_record_invoke_key(message).value_or(std::string_view()))) return true;
  util::Result<PostMessageRecord> parsed = parse_post_message_record(message);
  if (!parsed) {
    bound_page(document_token)
        .evaluate(console_error_script("JSON error: " + parsed.error().message));
    return false;
  }
  PostMessageRecord& record = parsed.value();
  access::ReplyChannel reply = reply_for(record);
  // A document address may carry a fragment (a page route), unlike an Origin header, and what
  // the engine leaves unencoded in it.
  std::optional<boost::urls::url> url = util::parse_engine_url(document_address);
  if (!url) {
    reply(access::InvokeFailure{"the document address is not a valid URL"});
    return true;
  }
  decide_(access::InvokeRequest{
      .command = std::move(record.cmd),
      .url = std::string(url->buffer()),
      .invoke_key = std::move(record.invoke_key),
      .webview_label = page_.label(),
      .window_label = page_.webview()->window_label(),
      .document_token = std::string(document_token),
      .reply = std::move(reply),
      .body = std::move(record.payload),
      .headers = std::move(record.headers),
  });
  return true;
}

}  // namespace quarvex::bridge
