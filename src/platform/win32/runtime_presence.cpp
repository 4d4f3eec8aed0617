#include "platform/win32/runtime_presence.h"

#include "platform/win32/runtime_loader.h"

namespace quarvex::platform::win32 {

std::optional<std::wstring> available_runtime_version() {
  const WebView2Loader* loader = webview2_loader();
  if (loader == nullptr) return std::nullopt;
  LPWSTR version = nullptr;
  const HRESULT result = loader->browser_version(nullptr, &version);
  if (FAILED(result) || version == nullptr) return std::nullopt;
  std::wstring found(version);
  CoTaskMemFree(version);
  return found;
}

}  // namespace quarvex::platform::win32
