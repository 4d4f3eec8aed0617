/*
 * Reads the user's theme, contrast setting and system build, and applies dark colours to windows.
 * The build number decides first: dark_title_bar_attribute() turns it into the attribute to set,
 * and where it yields none, both functions that act on a window return without doing anything.
 */
#include "platform/win32/appearance.h"

#include <dwmapi.h>

#include "util/system_procedure_windows.h"
#include "window/dark_title_bar.h"

namespace quarvex::platform::win32 {
namespace {

using util::find_system_procedure;

using GetVersionFunction = LONG WINAPI(OSVERSIONINFOW* version);
// Exported by ordinal only.
using AllowDarkModeFunction = BOOL WINAPI(HWND window, BOOL allow);
constexpr WORD kAllowDarkModeForWindowOrdinal = 133;

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

bool apps_use_dark_theme() {
  // Starts as light, so a missing or unreadable value counts as no wish for dark.
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme",
                                      RRF_RT_REG_DWORD, nullptr, &light, &size);
  return status == ERROR_SUCCESS && light == 0;
}

bool high_contrast_on() {
  HIGHCONTRASTW contrast{};
  // The system call needs the structure's size filled in beforehand.
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Two non-client activations, the opposite state first, make the frame repaint at once.
void redraw_frame(HWND window) {
  // The true state is sent last, so the frame ends up drawn as it really is.
  const bool active = GetActiveWindow() == window;
  DefWindowProcW(window, WM_NCACTIVATE, !active, 0);
  DefWindowProcW(window, WM_NCACTIVATE, active, 0);
}

}  // namespace

uint32_t windows_build() {
  // Looked up once, on the first call, and kept for the process. A failed look-up or call gives 0;
  // RtlGetVersion itself returns 0 on success.
  static const uint32_t build = [] {
    auto* get_version = find_system_procedure<GetVersionFunction>(L"ntdll.dll", "RtlGetVersion");
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (get_version == nullptr || get_version(&version) != 0) return uint32_t{0};
    return uint32_t{version.dwBuildNumber};
  }();
  return build;
}

window::SystemAppearance system_appearance() {
  return window::SystemAppearance{
      .dark_mode_supported = window::dark_title_bar_attribute(windows_build()).has_value(),
      .prefers_dark = apps_use_dark_theme(),
      .high_contrast = high_contrast_on(),
  };
}

void allow_dark_mode(HWND window) {
  if (!window::dark_title_bar_attribute(windows_build())) return;
  // The ordinal travels in the place of the name, as GetProcAddress-style look-ups allow.
  auto* allow = find_system_procedure<AllowDarkModeFunction>(
      L"uxtheme.dll", MAKEINTRESOURCEA(kAllowDarkModeForWindowOrdinal));
  if (allow != nullptr) allow(window, TRUE);
}

void apply_title_bar_theme(HWND window, app::Theme theme, bool redraw) {
  const auto attribute = window::dark_title_bar_attribute(windows_build());
  if (!attribute) return;
  // The attribute is read as a four-byte BOOL, so a C++ bool would have the wrong size.
  const BOOL dark = theme == app::Theme::kDark;
  DwmSetWindowAttribute(window, *attribute, &dark, sizeof dark);
  if (redraw) redraw_frame(window);
}

}  // namespace quarvex::platform::win32
