#pragma once

#include <functional>

namespace quarvex::platform::win32 {

// Dispatches the thread's messages until `done` holds, so that windows stay responsive while the
// engine works. False when the thread was asked to quit meanwhile; the quit is then posted again
// for the event loop.
bool dispatch_until(const std::function<bool()>& done);

}  // namespace quarvex::platform::win32
