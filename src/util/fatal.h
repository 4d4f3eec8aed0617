#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace quarvex::util {

// Thrown by fatal() after the report is written; caught only at thread and process entries.
struct FatalError {};

// Names the calling thread for reports (and for debuggers, cut to what the OS allows).
void set_current_thread_name(std::string_view name);
std::string_view current_thread_name();

// Writes the one fatal-error report of this thread to standard error (and to the diagnostics
// file, see diagnostics_copy.h): thread name, source location, message.
void write_fatal_report(std::string_view message,
                        std::source_location where = std::source_location::current());

// Reports and unwinds to the nearest thread or process entry; the process then exits with 101.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

inline constexpr int kFatalExitCode = 101;

}  // namespace quarvex::util
