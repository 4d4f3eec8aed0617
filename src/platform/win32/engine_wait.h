#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "util/result.h"

namespace quarvex::platform::win32 {

// Dispatches the thread's messages until `done` holds, so that windows stay responsive while the
// engine works. Fails when `done` still does not hold after `limit` (naming `awaited`, what the
// engine was to finish), and when the thread was asked to quit meanwhile; the quit is then posted
// again for the event loop.
util::Status dispatch_until(const std::function<bool()>& done, std::string_view awaited,
                            std::chrono::milliseconds limit);

}  // namespace quarvex::platform::win32
