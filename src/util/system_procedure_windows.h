#pragma once

#include <windows.h>

namespace quarvex::util {

// Looks up `name` in a system DLL at run time, for functions that older Windows versions or Wine
// lack: a static import of such a function would stop the program from loading at all there.
// Returns nullptr when the DLL or the function is missing.
template <typename Function>
Function* find_system_procedure(const wchar_t* dll, const char* name) {
  HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  // FARPROC claims a signature it does not have; void(*)() converts to any function pointer
  // type without the compiler second-guessing the cast.
  auto procedure = reinterpret_cast<void (*)()>(GetProcAddress(module, name));
  return reinterpret_cast<Function*>(procedure);
}

}  // namespace quarvex::util
