// The custom action of the MSI package that sees to the web engine runtime. It runs deferred,
// after the files are in place, with the bootstrapper's address as its CustomActionData.
#include <windows.h>

// After windows.h, whose types they use.
#include <msi.h>
#include <msiquery.h>

#include <string>

#include "webview2_runtime_setup.h"

namespace {

std::wstring property(MSIHANDLE install, const wchar_t* name) {
  DWORD length = 0;
  wchar_t empty[1] = L"";
  if (MsiGetPropertyW(install, name, empty, &length) != ERROR_MORE_DATA) return {};
  std::wstring value(length, L'\0');
  ++length;
  if (MsiGetPropertyW(install, name, value.data(), &length) != ERROR_SUCCESS) return {};
  value.resize(length);
  return value;
}

// An informational line of the installer's log. The text goes in as a field, not as the
// template, so that brackets in it are not read as properties.
void log_line(MSIHANDLE install, const std::wstring& line) {
  PMSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 0, L"[1]");
  MsiRecordSetStringW(record, 1, line.c_str());
  MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
}

}  // namespace

// Always succeeds: the package installs the program with or without the runtime.
extern "C" __declspec(dllexport) UINT __stdcall InstallWebView2Runtime(MSIHANDLE install) {
  quarvex::installer::ensure_webview2_runtime(
      property(install, L"CustomActionData"),
      [install](const std::wstring& line) { log_line(install, line); });
  return ERROR_SUCCESS;
}
