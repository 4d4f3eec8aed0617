#pragma once

namespace quarvex::util {

// Installs the process-wide handler that turns a stack overflow into a report naming the thread,
// and prepares the calling thread. Call once, first thing in the process.
void install_stack_overflow_reporting();

// Every other thread calls this first so that its overflow can be reported too.
void prepare_thread_for_stack_overflow_reporting();

}  // namespace quarvex::util
