#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <atomic>
#include <string>

#include "window/engine_environment.h"

namespace quarvex::platform::win32 {

// The oldest runtime that has every interface the adapter cannot do without. The newest of them is
// ICoreWebView2Environment10 with its controller options (the web view is created through them,
// for the in-private switch), stable since the SDK release whose target runtime is this one;
// everything newer the adapter asks for is optional. The SDK's own target version would turn
// away every runtime older than the SDK: Windows 7 and 8.1 (runtime 109) and machines whose
// updates lag among them.
inline constexpr wchar_t kOldestUsableRuntime[] = L"101.0.1210.39";

// The options of a new engine environment: browser arguments, language and browser extensions,
// and kOldestUsableRuntime as the target version; everything else keeps the engine's default. The
// loader reads them through these interfaces.
class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions,
                                 public ICoreWebView2EnvironmentOptions6 {
 public:
  explicit EnvironmentOptions(const window::EngineEnvironment& environment);
  EnvironmentOptions(const EnvironmentOptions&) = delete;
  EnvironmentOptions& operator=(const EnvironmentOptions&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;
  HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) override;

 private:
  ~EnvironmentOptions() = default;

  std::atomic<ULONG> references_{1};
  std::wstring arguments_;
  std::wstring language_;
  std::wstring target_version_;
  BOOL single_sign_on_ = FALSE;
  BOOL extensions_ = FALSE;
};

}  // namespace quarvex::platform::win32
