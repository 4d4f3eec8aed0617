#pragma once

#include <windows.h>

#include "port/platform.h"
#include "util/result.h"

namespace quarvex::platform::win32 {

// The native styles of a planned window.
DWORD native_styles(const window::WindowPlan& plan);
DWORD native_extended_styles(const window::WindowPlan& plan);

// The outer size of a window whose client area has `client` pixels at `dpi`.
SIZE outer_size(SIZE client, DWORD styles, DWORD extended_styles, UINT dpi);

// Registers the window's class and creates the window, not yet shown, at the planned place and
// size.
util::Result<HWND> create_top_level_window(const window::WindowPlan& plan, WNDPROC procedure);

// Touch input with palm contacts, when the system reports a ready digitizer.
void register_for_touch(HWND window);

}  // namespace quarvex::platform::win32
