#include "platform/win32/known_folders.h"

#include <shlobj.h>
#include <windows.h>

#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

// Long enough for every locale name, neutral ones included.
constexpr int kLocaleNameUnits = 32;

std::optional<std::filesystem::path> shell_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
    folder = std::filesystem::path(path);
  }
  // Freed on failure too: the function may hand out a buffer either way.
  CoTaskMemFree(path);
  return folder;
}

std::optional<std::filesystem::path> temporary_folder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return std::filesystem::path(path);
}

std::optional<std::filesystem::path> program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) return std::filesystem::path(path.substr(0, length)).parent_path();
    path.resize(path.size() * 2);
  }
}

}  // namespace

// Roaming application data is the configuration's home as well as the data's: Windows keeps no
// separate configuration folder.
std::optional<std::filesystem::path> known_folder_path(port::KnownFolder folder) {
  switch (folder) {
    case port::KnownFolder::kHome:
      return shell_folder(FOLDERID_Profile);
    case port::KnownFolder::kData:
    case port::KnownFolder::kConfig:
      return shell_folder(FOLDERID_RoamingAppData);
    case port::KnownFolder::kLocalData:
    case port::KnownFolder::kCache:
      return shell_folder(FOLDERID_LocalAppData);
    case port::KnownFolder::kTemp:
      return temporary_folder();
    case port::KnownFolder::kDocument:
      return shell_folder(FOLDERID_Documents);
    case port::KnownFolder::kDownload:
      return shell_folder(FOLDERID_Downloads);
    case port::KnownFolder::kDesktop:
      return shell_folder(FOLDERID_Desktop);
    case port::KnownFolder::kResource:
      return program_folder();
  }
  return std::nullopt;
}

std::string user_interface_locale() {
  wchar_t name[kLocaleNameUnits];
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  const int length = LCIDToLocaleName(locale, name, kLocaleNameUnits, LOCALE_ALLOW_NEUTRAL_NAMES);
  // The count includes the terminating null.
  if (length <= 1) return {};
  return to_utf8(std::wstring_view(name, static_cast<size_t>(length - 1)));
}

}  // namespace quarvex::platform::win32
