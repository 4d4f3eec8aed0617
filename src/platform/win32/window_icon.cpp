#include "platform/win32/window_icon.h"

#include <vector>

namespace quarvex::platform::win32 {

HICON create_icon(const app::Image& image) {
  // Windows keeps colour icons as BGRA; the core's images are RGBA.
  std::vector<BYTE> bgra(image.rgba.begin(), image.rgba.end());
  for (size_t pixel = 0; pixel + 3 < bgra.size(); pixel += 4) {
    std::swap(bgra[pixel], bgra[pixel + 2]);
  }
  // A 32-bit image takes its transparency from alpha; the AND mask, one bit per pixel in rows of
  // whole 16-bit words, stays clear.
  const size_t mask_row = (image.width + 15) / 16 * 2;
  std::vector<BYTE> mask(mask_row * image.height, 0);
  return CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(image.width),
                    static_cast<int>(image.height), 1, 32, mask.data(), bgra.data());
}

}  // namespace quarvex::platform::win32
