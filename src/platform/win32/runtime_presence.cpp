#include "platform/win32/runtime_presence.h"

#include "platform/win32/com_callback.h"
#include "platform/win32/environment_options.h"
#include "platform/win32/runtime_loader.h"

namespace quarvex::platform::win32 {

// Asked with the options environments are made with, so that a runtime too old for them counts as
// none, as it does when the environment is created.
std::optional<std::wstring> available_runtime_version() {
  const WebView2Loader* loader = webview2_loader();
  if (loader == nullptr) return std::nullopt;
  auto options = adopt<ICoreWebView2EnvironmentOptions>(
      new EnvironmentOptions(window::EngineEnvironment{}));
  LPWSTR version = nullptr;
  const HRESULT result = loader->browser_version(nullptr, options.Get(), &version);
  if (FAILED(result) || version == nullptr) return std::nullopt;
  std::wstring found(version);
  CoTaskMemFree(version);
  return found;
}

}  // namespace quarvex::platform::win32
