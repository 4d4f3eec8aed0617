#pragma once

#include <windows.h>

#include "app/default_window_icon.h"

namespace quarvex::platform::win32 {

// An icon of the image's pixels, fully shaped by their alpha; null when the system refuses it.
// The caller destroys it.
HICON create_icon(const app::Image& image);

}  // namespace quarvex::platform::win32
