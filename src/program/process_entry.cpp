/*
 * Runs the body under stack-overflow reporting and turns escaping errors into the fatal exit code:
 * a FatalError without a further report, a std::exception after reporting its text.
 */
#include "program/process_entry.h"

#include <exception>

#include "util/fatal.h"
#include "util/stack_overflow.h"

namespace quarvex::program {

int run_process(const std::function<void()>& body) {
  util::install_stack_overflow_reporting();
  util::set_current_thread_name("main");
  try {
    body();
  } catch (const util::FatalError&) {
    return util::kFatalExitCode;
  } catch (const std::exception& error) {
    util::write_fatal_report(error.what());
    return util::kFatalExitCode;
  }
  return 0;
}

}  // namespace quarvex::program
