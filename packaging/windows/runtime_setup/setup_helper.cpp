// The step of the NSIS setup program that sees to the web engine runtime:
//   webview2-setup.exe ADDRESS
// Writes its log lines to standard output, which the setup program keeps in its log, and always
// exits with 0 unless called wrongly: the program installs with or without the runtime.
#include <cstdio>
#include <string>

#include "webview2_runtime_setup.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputws(L"usage: webview2-setup.exe ADDRESS\n", stderr);
    return 2;
  }
  quarvex::installer::ensure_webview2_runtime(argv[1], [](const std::wstring& line) {
    std::fwprintf(stdout, L"%ls\n", line.c_str());
    std::fflush(stdout);
  });
  return 0;
}
