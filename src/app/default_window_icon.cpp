#include "app/default_window_icon.h"

#include <cstdint>

namespace quarvex::app {
namespace {

constexpr uint32_t kIconSide = 32;

// The same pixels as resources/icons/32x32.png, so the title bar matches the executable's icon.
constexpr uint8_t kDefaultWindowIconRgba[] = {
#include "app/default_window_icon_rgba.inc"
};

static_assert(sizeof(kDefaultWindowIconRgba) == kIconSide * kIconSide * 4);

}  // namespace

Image default_window_icon() { return Image{kDefaultWindowIconRgba, kIconSide, kIconSide}; }

}  // namespace quarvex::app
