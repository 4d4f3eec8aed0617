#pragma once

#include <functional>

#include "util/result.h"

namespace quarvex::platform::win32 {

// Dispatches the thread's messages until `done` holds, so that windows stay responsive while the
// engine works. Fails when the thread was asked to quit meanwhile; the quit is then posted again
// for the event loop.
util::Status dispatch_until(const std::function<bool()>& done);

}  // namespace quarvex::platform::win32
