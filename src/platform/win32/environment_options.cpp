/*
 * Implements a reference-counted COM object that carries the settings for a new engine
 * environment. The constructor fills the fields from the program's own settings, and the getters
 * and setters then work on them through small helpers for text and flags. The object starts with
 * one reference, which belongs to its creator, and deletes itself when the last one is released.
 */
#include "platform/win32/environment_options.h"

#include <cstring>

#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

// The caller frees the copy with CoTaskMemFree.
HRESULT copy_out(const std::wstring& text, LPWSTR* value) {
  if (value == nullptr) return E_POINTER;
  // One unit more for the terminating null: "de" takes 3 units, 6 bytes with Windows' two-byte
  // wchar_t. An empty text still gives a valid string rather than null.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*value == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*value, text.c_str(), bytes);
  return S_OK;
}

HRESULT copy_in(LPCWSTR value, std::wstring& text) {
  // Null becomes empty text, as a std::wstring may not be assigned from a null pointer.
  text = value == nullptr ? L"" : value;
  return S_OK;
}

HRESULT read_flag(BOOL flag, BOOL* value) {
  if (value == nullptr) return E_POINTER;
  *value = flag;
  return S_OK;
}

}  // namespace

// Single sign-on is not taken from `environment`: it stays FALSE unless its setter is called.
EnvironmentOptions::EnvironmentOptions(const window::EngineEnvironment& environment)
    : arguments_(to_wide(environment.browser_arguments)),
      language_(to_wide(environment.language)),
      target_version_(kOldestUsableRuntime),
      extensions_(environment.browser_extensions_enabled ? TRUE : FALSE) {}

HRESULT EnvironmentOptions::QueryInterface(REFIID id, void** object) {
  if (object == nullptr) return E_POINTER;
  // Both bases derive from IUnknown, so the object has two IUnknown parts. COM tells objects apart
  // by that pointer, so a request for it must get the same base each time.
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_ICoreWebView2EnvironmentOptions)) {
    *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
  } else if (IsEqualIID(id, IID_ICoreWebView2EnvironmentOptions6)) {
    *object = static_cast<ICoreWebView2EnvironmentOptions6*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The caller gets a reference of its own and gives it back with Release().
  AddRef();
  return S_OK;
}

ULONG EnvironmentOptions::AddRef() { return ++references_; }

ULONG EnvironmentOptions::Release() {
  // Kept in a local because the object, its counter included, may be gone by the time the count is
  // returned.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
  return copy_out(arguments_, value);
}
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
  return copy_in(value, arguments_);
}
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) { return copy_out(language_, value); }
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) { return copy_in(value, language_); }
HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
  return copy_out(target_version_, value);
}
HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
  return copy_in(value, target_version_);
}
HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
  return read_flag(single_sign_on_, allow);
}
HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
  single_sign_on_ = allow;
  return S_OK;
}
// This pair belongs to ICoreWebView2EnvironmentOptions6, so the extension switch can be read only
// if QueryInterface answers for that interface.
HRESULT EnvironmentOptions::get_AreBrowserExtensionsEnabled(BOOL* value) {
  return read_flag(extensions_, value);
}
HRESULT EnvironmentOptions::put_AreBrowserExtensionsEnabled(BOOL value) {
  extensions_ = value;
  return S_OK;
}

}  // namespace quarvex::platform::win32
