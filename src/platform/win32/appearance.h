#pragma once

#include <windows.h>

#include <cstdint>

#include "app/window_config.h"
#include "window/theme.h"

namespace quarvex::platform::win32 {

// The real build number; GetVersionEx reports an older one to programs without a
// supported-OS list in their manifest.
uint32_t windows_build();

window::SystemAppearance system_appearance();

// Lets the system draw the window's own parts (scroll bars, menus) dark; where the system does
// not offer it, nothing happens.
void allow_dark_mode(HWND window);

// Colours the title bar; a failure leaves it as it was. `redraw` repaints a frame on screen.
void apply_title_bar_theme(HWND window, app::Theme theme, bool redraw);

}  // namespace quarvex::platform::win32
