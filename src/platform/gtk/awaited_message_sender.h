#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "bridge/awaited_answer.h"

namespace quarvex::platform::gtk {

// The script world of the bridge's own script, out of reach of page code.
inline constexpr char kBridgeWorld[] = "bridge";

// Where an awaited message came from: the engine's reply to it, the script context of that reply,
// and the web view and document token of the sender.
struct AwaitedMessageSender {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  WebKitWebView* view;
  std::string_view document_token;
};

// Answers an awaited message with the bridge's reply text: a short text as the engine's reply, a
// long one as the argument of a call of the bridge world's long-reply function in the sending
// document (the engine's reply is then resolved with no value). Callable from any thread; the
// engine hears of it on the main thread. An answer that is dropped unused still lets go of the
// reply there.
bridge::AwaitedAnswer awaited_answer(const AwaitedMessageSender& sender);

// Resolves `reply` at once, with no value.
void answer_empty(WebKitScriptMessageReply* reply, JSCContext* context);

}  // namespace quarvex::platform::gtk
