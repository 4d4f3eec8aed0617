#include "platform/win32/runtime_presence.h"

#include <windows.h>

namespace quarvex::platform::win32 {
namespace {

constexpr wchar_t kClientKey[] =
    L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t kVersionValue[] = L"pv";
// An uninstalled runtime can leave its key behind with this version.
constexpr wchar_t kRemovedVersion[] = L"0.0.0.0";

struct Registration {
  HKEY root;
  const wchar_t* prefix;
};

// A 64-bit program reads the 32-bit view explicitly; the machine-wide runtime registers there.
const Registration kRegistrations[] = {
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\"},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\"},
    {HKEY_CURRENT_USER, L"Software\\"},
};

std::optional<std::wstring> registered_version(HKEY root, const std::wstring& key) {
  DWORD bytes = 0;
  if (RegGetValueW(root, key.c_str(), kVersionValue, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring version(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(root, key.c_str(), kVersionValue, RRF_RT_REG_SZ, nullptr, version.data(),
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  version.resize(wcsnlen(version.c_str(), version.size()));
  if (version.empty() || version == kRemovedVersion) return std::nullopt;
  return version;
}

}  // namespace

std::optional<std::wstring> installed_runtime_version() {
  for (const Registration& registration : kRegistrations) {
    const std::wstring key = registration.prefix + std::wstring(kClientKey);
    if (auto version = registered_version(registration.root, key)) return version;
  }
  return std::nullopt;
}

}  // namespace quarvex::platform::win32
