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
};

// The message that the bridge's script world posted as `envelope`: an object whose `address` is
// an absolute URL (a fragment allowed) and whose `message` is a string. Anything else names no
// sender: empty.
std::optional<SentMessage> read_sent_message(JSCValue* envelope);

}  // namespace quarvex::platform
