#include "app/default_window_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace quarvex::app {
namespace {

using Rgba = std::array<uint8_t, 4>;

Rgba pixel_at(const Image& image, uint32_t x, uint32_t y) {
  const size_t offset = (size_t{y} * image.width + x) * 4;
  return {image.rgba[offset], image.rgba[offset + 1], image.rgba[offset + 2],
          image.rgba[offset + 3]};
}

bool is_blue(const Rgba& pixel) { return pixel[2] > pixel[0] + 100 && pixel[2] > pixel[1] + 60; }

TEST(DefaultWindowIconTest, IsAnOpaque32By32RgbaImage) {
  const Image icon = default_window_icon();
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  for (size_t alpha = 3; alpha < icon.rgba.size(); alpha += 4) {
    EXPECT_EQ(icon.rgba[alpha], 255) << "pixel " << alpha / 4;
  }
}

TEST(DefaultWindowIconTest, ReferencesTheSameConstantPixelsEveryCall) {
  EXPECT_EQ(default_window_icon().rgba.data(), default_window_icon().rgba.data());
}

TEST(DefaultWindowIconTest, ShowsABlueArrowheadOnAWhiteSquareWithBlackCorners) {
  const Image icon = default_window_icon();
  const Rgba black = {0, 0, 0, 255};
  for (const auto& [x, y] : {std::array{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}}) {
    EXPECT_EQ(pixel_at(icon, x, y), black) << x << "," << y;
  }
  EXPECT_EQ(pixel_at(icon, 16, 2), (Rgba{255, 255, 255, 255}));
  EXPECT_TRUE(is_blue(pixel_at(icon, 16, 12)));
}

}  // namespace
}  // namespace quarvex::app
