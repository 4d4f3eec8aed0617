/*
 * Keeps a name for each thread and reports a fatal error under it, to standard error first and
 * then to the diagnostics file, before fatal() unwinds by throwing.
 */
#include "util/fatal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "util/diagnostics_copy.h"
#include "util/native_thread.h"

namespace quarvex::util {
namespace {

// A fixed buffer rather than std::string: the stack-overflow handler reads it from a signal.
constexpr size_t kNameCapacity = 64;
thread_local char thread_name[kNameCapacity] = "<unnamed>";

}  // namespace

void set_current_thread_name(std::string_view name) {
  // One byte is kept for the terminator, so a name over 63 bytes is cut here, while the OS call
  // below gets it whole.
  size_t length = std::min(name.size(), kNameCapacity - 1);
  std::memcpy(thread_name, name.data(), length);
  thread_name[length] = '\0';
  set_os_thread_name(name);
}

std::string_view current_thread_name() { return thread_name; }

void write_fatal_report(std::string_view message, std::source_location where) {
  char heading[512];
  std::snprintf(heading, sizeof heading, "fatal error in thread '%s' at %s:%u:%u:\n", thread_name,
                where.file_name(), static_cast<unsigned>(where.line()),
                static_cast<unsigned>(where.column()));
  const std::string report = heading + std::string(message) + '\n';
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  // Output through stdio bypasses the buffer of std::cerr, so the copy has to be made here.
  copy_to_diagnostics_file(report);
}

void fatal(std::string_view message, std::source_location where) {
  write_fatal_report(message, where);
  throw FatalError{};
}

}  // namespace quarvex::util
