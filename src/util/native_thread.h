#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "util/result.h"

namespace quarvex::util {

// Names the calling thread for the OS (debuggers, process listings); cut to what the OS keeps. On
// Linux the main thread keeps its name, which is the process's.
void set_os_thread_name(std::string_view name);

// Runs `body` on a new OS thread whose stack reserves `stack_bytes`, and waits for it to end.
// The standard thread type cannot choose a stack size, hence the OS API. Fails with the OS error
// text when the thread cannot be created.
Status run_on_native_thread(size_t stack_bytes, std::function<void()> body);

}  // namespace quarvex::util
