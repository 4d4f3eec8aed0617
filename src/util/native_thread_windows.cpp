#include <windows.h>

#include <string>

#include "util/native_thread.h"
#include "util/system_procedure_windows.h"

namespace quarvex::util {
namespace {

using SetThreadDescriptionFunction = HRESULT WINAPI(HANDLE thread, PCWSTR description);

DWORD WINAPI thread_entry(void* body) {
  (*static_cast<std::function<void()>*>(body))();
  return 0;
}

std::string system_message(DWORD code) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0) return "unknown error";
  std::string message(text, length);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message;
}

Error os_error(DWORD code) {
  return Error{system_message(code) + " (os error " + std::to_string(code) + ")"};
}

// Thread names are ASCII here; a byte-wise widening is enough.
std::wstring widen(std::string_view name) { return std::wstring(name.begin(), name.end()); }

}  // namespace

void set_os_thread_name(std::string_view name) {
  // Since Windows 10 1607 only: without it threads simply stay unnamed for debuggers.
  static SetThreadDescriptionFunction* const set_description =
      find_system_procedure<SetThreadDescriptionFunction>(L"kernel32.dll", "SetThreadDescription");
  if (set_description == nullptr) return;
  set_description(GetCurrentThread(), widen(name).c_str());
}

Status run_on_native_thread(size_t stack_bytes, std::function<void()> body) {
  // Without the flag the size would be committed up front rather than reserved.
  HANDLE thread = CreateThread(nullptr, stack_bytes, thread_entry, &body,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return os_error(GetLastError());
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return success();
}

}  // namespace quarvex::util
