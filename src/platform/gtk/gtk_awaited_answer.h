#pragma once

#include <webkit2/webkit2.h>

#include "bridge/awaited_reply.h"

namespace quarvex::platform {

// Answers the engine's `reply` to an awaited message with the bridge's reply text, as a string of
// `context`. Callable from any thread; the engine hears of it on the main thread. An answer that
// is dropped unused still lets go of the reply there.
bridge::AwaitedAnswer awaited_answer(WebKitScriptMessageReply* reply, JSCContext* context);

// Resolves `reply` at once, with no value.
void answer_empty(WebKitScriptMessageReply* reply, JSCContext* context);

}  // namespace quarvex::platform
