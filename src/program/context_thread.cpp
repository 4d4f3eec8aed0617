#include "program/context_thread.h"

#include <exception>

#include "util/fatal.h"
#include "util/native_thread.h"
#include "util/stack_overflow.h"

namespace quarvex::program {
namespace {

// Body of the context thread: a fatal error stays on this thread, the caller sees an empty slot.
void run_builder(const ContextBuilder& build, std::optional<access::AppContext>& slot) {
  util::set_current_thread_name(kContextThreadName);
  util::prepare_thread_for_stack_overflow_reporting();
  try {
    slot.emplace(build());
  } catch (const util::FatalError&) {
  } catch (const std::exception& error) {
    util::write_fatal_report(error.what());
  } catch (...) {
    util::write_fatal_report("unknown exception");
  }
}

}  // namespace

std::optional<access::AppContext> build_context_on_thread(const ContextBuilder& build) {
  std::optional<access::AppContext> slot;
  util::Status started =
      util::run_on_native_thread(kContextThreadStackBytes, [&] { run_builder(build, slot); });
  if (!started) {
    util::fatal("unable to create thread with 8MiB stack: " + started.error().message);
  }
  return slot;
}

}  // namespace quarvex::program
