#pragma once

#include <functional>
#include <string>

namespace quarvex::bridge {

// Hands the reply text of an awaited message to the engine, which resolves the page's promise of
// that message with it; callable from any thread, once.
using AwaitedAnswer = std::function<void(std::string reply_text)>;

}  // namespace quarvex::bridge
