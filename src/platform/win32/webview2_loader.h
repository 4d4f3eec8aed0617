#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

namespace quarvex::platform::win32 {

// Microsoft's loader, the library that finds the engine runtime and starts it. It ships as
// WebView2Loader.dll beside the executable and is bound at run time: its static form is an MSVC
// library that this toolchain cannot link.
struct WebView2Loader {
  using CreateEnvironment = HRESULT STDAPICALLTYPE(
      PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
  // The runtime the loader would start for environments made with `options`.
  using BrowserVersion = HRESULT STDAPICALLTYPE(PCWSTR browser_folder,
                                                ICoreWebView2EnvironmentOptions* options,
                                                LPWSTR* version);

  // Below zero when `version` is older than `other`.
  using CompareVersions = HRESULT STDAPICALLTYPE(PCWSTR version, PCWSTR other, int* result);

  CreateEnvironment* create_environment;
  BrowserVersion* browser_version;
  CompareVersions* compare_versions;
};

// Loaded once, from the executable's own folder only; none when the library or one of its
// functions is missing.
const WebView2Loader* webview2_loader();

}  // namespace quarvex::platform::win32
