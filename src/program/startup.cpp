#include "program/startup.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/application.h"
#include "util/diagnostics_copy.h"
#include "util/fatal.h"
#include "window/engine_environment.h"

namespace quarvex::program {
namespace {

// In the folder where the engine keeps its data for this application: the one folder of the
// program's own on the user's machine, on every platform.
void copy_diagnostics_into_data_folder(const access::AppContext& context,
                                       port::Platform& platform) {
  const std::optional<std::filesystem::path> folder = window::user_data_folder(
      platform.known_folder(port::KnownFolder::kLocalData), context.config.identity.identifier);
  if (folder) util::copy_diagnostics_to(util::DiagnosticsFile::open(*folder));
}

}  // namespace

void start(const ContextBuilder& build_context, port::Platform& platform,
           runtime::Builder builder) {
  std::optional<access::AppContext> context = build_context_on_thread(build_context);
  if (!context) {
    std::fprintf(stderr, "%s\n", kContextPanicLine);
    std::fflush(stderr);
    std::_Exit(util::kFatalExitCode);
  }
  copy_diagnostics_into_data_folder(*context, platform);
  util::Error error =
      runtime::run(std::move(builder), std::move(*context), platform, [](runtime::RunEvent&) {});
  util::fatal("error while running the application: " + error.message);
}

}  // namespace quarvex::program
