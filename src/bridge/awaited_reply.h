#pragma once

#include <cstdint>
#include <string>

#include "access/invoke_request.h"
#include "bridge/awaited_answer.h"

namespace quarvex::bridge {

// The text that answers an awaited call: a kind letter, the id of the page callback to run, a
// space, then the value. "j" is JSON text, "b" the base64 of raw bytes, which the page receives
// as an ArrayBuffer, and "s" a JSON string literal without escapes, whose characters between the
// quotes are the string itself: the page takes them as they are instead of parsing megabytes.
// Failures run `error_callback`, successes `success_callback`.
std::string awaited_reply_text(uint32_t success_callback, uint32_t error_callback,
                               access::InvokeResponse response);

}  // namespace quarvex::bridge
