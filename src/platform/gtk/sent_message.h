#pragma once

#include <glib.h>
#include <jsc/jsc.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quarvex::platform::gtk {

struct BytesRelease {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

// A string that a document posted to the shell, with the token and the address of that document
// as the bridge's own script world put them beside it. The views point into `bytes`, which the
// message owns, so a large message is never copied on its way to the core.
struct SentMessage {
  std::vector<std::unique_ptr<GBytes, BytesRelease>> bytes;
  std::string_view document_token;
  std::string_view document_address;
  std::string_view text;
  // The document awaits the reply to this message as the message's own answer.
  bool awaited = false;
};

// The message that the bridge's script world posted as `envelope`. Its start is a kind letter
// ("p" posted, "a" awaited), the document token in lower-case hex digits and the document's
// absolute URL as the engine writes it (a fragment allowed); the envelope is either one string of
// the start, a line feed and the message, or an array of two strings, the start and the message.
// Anything else names no sender: empty.
std::optional<SentMessage> read_sent_message(JSCValue* envelope);

}  // namespace quarvex::platform::gtk
