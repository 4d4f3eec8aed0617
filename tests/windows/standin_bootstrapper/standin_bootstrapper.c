/* Stands in for Microsoft's WebView2 Runtime bootstrapper, which the installers download and run.
 * It records each run and its command line in C:\ProgramData\standin-bootstrapper.txt, where the
 * tests look. Like the real one run unattended, it takes "/silent /install"; any other command
 * line is recorded as refused and ends with exit code 1. It installs nothing: whether the
 * installers would find the runtime afterwards is not shown by it. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#define RECORD L"C:\\ProgramData\\standin-bootstrapper.txt"

int wmain(int argc, wchar_t** argv) {
  const int accepted =
      argc == 3 && wcscmp(argv[1], L"/silent") == 0 && wcscmp(argv[2], L"/install") == 0;
  FILE* record = _wfopen(RECORD, L"a");
  if (record == NULL) return 2;
  fwprintf(record, L"%ls:", accepted ? L"ran" : L"refused");
  for (int index = 1; index < argc; ++index) fwprintf(record, L" %ls", argv[index]);
  fwprintf(record, L"\n");
  fclose(record);
  return accepted ? 0 : 1;
}
