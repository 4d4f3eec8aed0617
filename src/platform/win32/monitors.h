/*
 * Lists the display monitors afresh at each call, possibly none.
 */
#pragma once

#include <vector>

#include "window/geometry.h"

namespace quarvex::platform::win32 {

std::vector<window::Monitor> display_monitors();

}  // namespace quarvex::platform::win32
