#pragma once

#include "port/platform.h"
#include "program/context_thread.h"
#include "runtime/builder.h"

namespace quarvex::program {

inline constexpr char kContextPanicLine[] =
    "the generated application context panicked during creation";

// The body of `main`: builds the context on its thread and hands it with the builder (which drew
// the invoke key when made) to the run operation. Does not return: the process ends with the
// loop's code, or 101 on a fatal error (which may also leave as util::FatalError for the process
// entry).
[[noreturn]] void start(const ContextBuilder& build_context, port::Platform& platform,
                        runtime::Builder builder = runtime::Builder::default_builder());

}  // namespace quarvex::program
