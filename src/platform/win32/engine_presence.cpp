#include "platform/win32/engine_presence.h"

#include "platform/win32/com_callback.h"
#include "platform/win32/environment_options.h"
#include "platform/win32/webview2_loader.h"

namespace quarvex::platform::win32 {

// Asked with the options environments are made with, so that the loader applies their target
// version where it chooses among installed runtimes. A folder named by policy or environment
// variable it takes whatever its version: one older than the adapter can use counts as none here,
// rather than failing later when the web view is made.
std::optional<std::wstring> available_runtime_version() {
  const WebView2Loader* loader = webview2_loader();
  if (loader == nullptr) return std::nullopt;
  auto options =
      adopt<ICoreWebView2EnvironmentOptions>(new EnvironmentOptions(window::EngineEnvironment{}));
  LPWSTR version = nullptr;
  const HRESULT result = loader->browser_version(nullptr, options.Get(), &version);
  if (FAILED(result) || version == nullptr) return std::nullopt;
  std::wstring found(version);
  CoTaskMemFree(version);
  int order = 0;
  if (FAILED(loader->compare_versions(found.c_str(), kOldestUsableRuntime, &order)) || order < 0) {
    return std::nullopt;
  }
  return found;
}

}  // namespace quarvex::platform::win32
