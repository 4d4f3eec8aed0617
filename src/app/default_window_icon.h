#pragma once

#include <cstdint>
#include <span>

namespace quarvex::app {

// RGBA pixels, rows from the top; the pixels are referred to, never copied.
struct Image {
  std::span<const uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The 32 x 32 application icon, given to every window that has no icon of its own.
Image default_window_icon();

}  // namespace quarvex::app
