/*
 * Makes sure a WebView2 Runtime is present: if none is registered, it downloads the bootstrapper
 * into a new temporary folder, checks its signer and runs it silently, then deletes what it
 * downloaded. Failures travel up as text, empty for success, until ensure_webview2_runtime logs
 * them and returns false. The order matters: fetch must close its write handle before
 * check_and_run can open the file, and the signer is checked before anything is started.
 */
#include "webview2_runtime_setup.h"

#include <windows.h>

#include "http_download.h"
#include "registered_runtime.h"
#include "signature_check.h"

namespace quarvex::installer {
namespace {

constexpr wchar_t kBootstrapperName[] = L"MicrosoftEdgeWebview2Setup.exe";
// The signer's name as Windows reports it for Microsoft's bootstrapper. Every build checks it,
// the tests' included: they differ only in the address and in the roots their Windows trusts.
constexpr wchar_t kBootstrapperSigner[] = L"Microsoft Corporation";
constexpr wchar_t kSilentInstall[] = L"/silent /install";
constexpr wchar_t kWithoutRuntime[] =
    L"; the installation goes on without it, and the program asks for the runtime when it starts";

std::wstring last_error(const wchar_t* step) {
  return std::wstring(step) + L" failed with error " + std::to_wstring(GetLastError());
}

// A folder of its own in the temporary folder, so that the bootstrapper's name is free.
std::wstring make_scratch_folder() {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  // A length beyond the buffer is the size GetTempPathW would have needed, not that of a path it
  // wrote.
  if (length == 0 || length > MAX_PATH) return {};
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::wstring folder = std::wstring(temporary) + L"quarvex-webview2-" +
                          std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    // Creation fails on an existing name, so a returned folder was made by this very call. Process
    // 1234 tries quarvex-webview2-1234-0 up to quarvex-webview2-1234-99; an error other than a
    // taken name ends the search at once.
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

std::wstring fetch(const std::wstring& address, const std::wstring& path) {
  // Share mode 0 keeps others from opening the file during the download, and CREATE_NEW refuses a
  // file that already exists.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error(L"creating the file");
  std::wstring failure = download(address, file);
  CloseHandle(file);
  return failure;
}

std::wstring run_silently(const std::wstring& path, const SetupLog& log) {
  // The path is quoted because the temporary folder may contain spaces. The string is not const
  // because CreateProcessW may write to its command line buffer.
  std::wstring command = L"\"" + path + L"\" " + kSilentInstall;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &process)) {
    return last_error(L"starting it");
  }
  // Waits without a time limit; the exit code is final only once the process has ended.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  log(L"The WebView2 Runtime bootstrapper ended with exit code " + std::to_wstring(exit_code));
  return exit_code == 0 ? L"" : L"it ended with exit code " + std::to_wstring(exit_code);
}

// Checks and runs the downloaded file through one handle that lets nobody write to it meanwhile.
std::wstring check_and_run(const std::wstring& path, const SetupLog& log) {
  // Sharing for reading still lets Windows start the program from the file. The handle stays open
  // until run_silently has seen the process end.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error(L"opening the downloaded file");
  std::wstring failure = check_signer(path, file, kBootstrapperSigner);
  if (failure.empty()) {
    log(L"Running the WebView2 Runtime bootstrapper " + std::wstring(kSilentInstall));
    failure = run_silently(path, log);
  }
  CloseHandle(file);
  return failure;
}

std::wstring install(const std::wstring& address, const SetupLog& log) {
  const std::wstring folder = make_scratch_folder();
  if (folder.empty()) return L"no temporary folder could be made for the download";
  const std::wstring path = folder + L"\\" + kBootstrapperName;
  std::wstring failure = fetch(address, path);
  if (failure.empty()) failure = check_and_run(path, log);
  // Runs after failures too. The file goes first, since RemoveDirectoryW only removes an empty
  // folder; the outcome of the cleanup does not change the result.
  DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
  return failure;
}

}  // namespace

bool ensure_webview2_runtime(const std::wstring& address, const SetupLog& log) {
  // A runtime of either scope is enough, whatever its version.
  if (const auto runtime = registered_runtime()) {
    log(L"WebView2 Runtime " + runtime->version + L" is installed for " +
        (runtime->for_all_users ? L"all users" : L"the current user") + L"; nothing to download");
    return true;
  }
  log(L"No WebView2 Runtime is installed; downloading its bootstrapper from " + address);
  const std::wstring failure = install(address, log);
  if (!failure.empty()) {
    // The failure text continues this sentence, so the steps word theirs as clauses, such as "it
    // ended with exit code 5".
    log(L"The WebView2 Runtime was not installed: " + failure + kWithoutRuntime);
    return false;
  }
  // This rests on the bootstrapper's exit code of 0; the registration is not read again.
  log(L"The WebView2 Runtime bootstrapper has installed the runtime");
  return true;
}

}  // namespace quarvex::installer
