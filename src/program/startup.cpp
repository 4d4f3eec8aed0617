#include "program/startup.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/application.h"
#include "util/fatal.h"

namespace quarvex::program {

void start(const ContextBuilder& build_context, port::Platform& platform,
           runtime::Builder builder) {
  std::optional<access::AppContext> context = build_context_on_thread(build_context);
  if (!context) {
    std::fprintf(stderr, "%s\n", kContextPanicLine);
    std::fflush(stderr);
    std::_Exit(util::kFatalExitCode);
  }
  util::Error error =
      runtime::run(std::move(builder), std::move(*context), platform, [](runtime::RunEvent&) {});
  util::fatal("error while running the application: " + error.message);
}

}  // namespace quarvex::program
