#pragma once

#include <jsc/jsc.h>

#include <optional>
#include <string>

namespace quarvex::platform {

// A string that a document posted to the shell, with the address of that document as the
// bridge's own script world read it.
struct SentMessage {
  std::string document_address;
  std::string text;
  // The document awaits the reply to this message as the message's own answer.
  bool awaited = false;
};

// The message that the bridge's script world posted as `envelope`: an object whose `address` is
// an absolute URL (a fragment allowed) and whose `message` is a string; `awaited` is true only
// when the envelope says so with `true`. Anything else names no sender: empty.
std::optional<SentMessage> read_sent_message(JSCValue* envelope);

}  // namespace quarvex::platform
