#include "platform/win32/webview2_loader.h"

#include <optional>
#include <string>

namespace quarvex::platform::win32 {
namespace {

constexpr wchar_t kLoaderFile[] = L"WebView2Loader.dll";

std::wstring executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

template <typename Function>
Function* find(HMODULE module, const char* name) {
  // FARPROC claims a signature it does not have; void(*)() converts to any function pointer type.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A full path, so that no other folder of the search order can supply a library of that name.
std::optional<WebView2Loader> load() {
  const std::wstring path = executable_folder() + kLoaderFile;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return std::nullopt;
  WebView2Loader loader{
      find<WebView2Loader::CreateEnvironment>(module, "CreateCoreWebView2EnvironmentWithOptions"),
      find<WebView2Loader::BrowserVersion>(
          module, "GetAvailableCoreWebView2BrowserVersionStringWithOptions"),
      find<WebView2Loader::CompareVersions>(module, "CompareBrowserVersions"),
  };
  if (loader.create_environment == nullptr || loader.browser_version == nullptr ||
      loader.compare_versions == nullptr) {
    return std::nullopt;
  }
  return loader;
}

}  // namespace

const WebView2Loader* webview2_loader() {
  static const std::optional<WebView2Loader> loader = load();
  return loader ? &*loader : nullptr;
}

}  // namespace quarvex::platform::win32
