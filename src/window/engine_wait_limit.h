#pragma once

#include <chrono>

namespace quarvex::window {

// How long the shell waits for each step of a web engine's start (its environment, a web view,
// the bridge's scripts) before it gives up and reports. A warm start takes well under a second and
// a cold one on a slow disk a few; an engine that has not answered by then is stuck (for example
// on a user-data folder another process holds) and would otherwise leave a blank window forever.
inline constexpr std::chrono::seconds kEngineWaitLimit{30};

}  // namespace quarvex::window
