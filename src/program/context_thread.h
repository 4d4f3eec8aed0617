#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "access/context.h"

namespace quarvex::program {

inline constexpr char kContextThreadName[] = "context-builder";
inline constexpr size_t kContextThreadStackBytes = 8 * 1024 * 1024;

using ContextBuilder = std::function<access::AppContext()>;

// Runs `build` on the context thread and waits for it. Returns nullopt when the build failed
// fatally (the thread has written its report); failing to create the thread is fatal here.
std::optional<access::AppContext> build_context_on_thread(const ContextBuilder& build);

}  // namespace quarvex::program
