#pragma once

#include <windows.h>

namespace quarvex::platform::win32 {

// Declares the process DPI-aware with the best method the system offers; once, before the first
// window.
void declare_dpi_awareness();

// Dots per inch of the monitor a window stands on, and of a monitor; 96 where the system cannot
// tell them apart.
UINT dpi_of_window(HWND window);
UINT dpi_of_monitor(HMONITOR monitor);

inline double scale_factor_of(UINT dpi) {
  return dpi / static_cast<double>(USER_DEFAULT_SCREEN_DPI);
}

}  // namespace quarvex::platform::win32
