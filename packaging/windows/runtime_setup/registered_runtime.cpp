#include "registered_runtime.h"

#include <windows.h>

namespace quarvex::installer {
namespace {

// The runtime's client key of Microsoft's updater. The machine-wide key lies in the 32-bit view
// of the registry; the per-user key has no such view.
constexpr wchar_t kClientKey[] =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
// A value the updater leaves behind after removing the runtime.
constexpr wchar_t kRemovedVersion[] = L"0.0.0.0";

std::optional<std::wstring> version_under(HKEY root, REGSAM view) {
  HKEY key;
  if (RegOpenKeyExW(root, kClientKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t text[64] = {};
  DWORD size = sizeof text - sizeof text[0];
  DWORD type = 0;
  const LSTATUS status =
      RegQueryValueExW(key, L"pv", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  std::wstring version(text);
  if (version.empty() || version == kRemovedVersion) return std::nullopt;
  return version;
}

}  // namespace

std::optional<RegisteredRuntime> registered_runtime() {
  if (auto version = version_under(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY)) {
    return RegisteredRuntime{*version, true};
  }
  if (auto version = version_under(HKEY_CURRENT_USER, 0)) return RegisteredRuntime{*version, false};
  return std::nullopt;
}

}  // namespace quarvex::installer
