#include <windows.h>

#include <cstring>

#include "util/fatal.h"
#include "util/stack_overflow.h"

namespace quarvex::util {
namespace {

// What the handler may still use of an overflowed stack: Windows keeps this much back for it.
constexpr ULONG kReportStackBytes = 32 * 1024;

void write_text(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written,
            nullptr);
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  write_text("\nthread '");
  write_text(current_thread_name().data());
  write_text("' has overflowed its stack\nfatal runtime error: stack overflow\n");
  // Ended here rather than left to the unhandled-exception path, which may start a debugger or,
  // under Wine, end only the overflowing thread and let the process carry on.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(EXCEPTION_STACK_OVERFLOW));
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void prepare_thread_for_stack_overflow_reporting() {
  ULONG guarantee = kReportStackBytes;
  SetThreadStackGuarantee(&guarantee);
}

void install_stack_overflow_reporting() {
  AddVectoredExceptionHandler(1, on_exception);
  prepare_thread_for_stack_overflow_reporting();
}

}  // namespace quarvex::util
