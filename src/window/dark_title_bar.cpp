/*
 * Maps a Windows build number to an attribute number by two thresholds.
 */
#include "window/dark_title_bar.h"

namespace quarvex::window {
namespace {

constexpr uint32_t kFirstBuildWithDarkTitleBars = 17763;
constexpr uint32_t kFirstBuildWithDocumentedAttribute = 18986;
constexpr uint32_t kUndocumentedDarkModeAttribute = 19;
constexpr uint32_t kImmersiveDarkModeAttribute = 20;

}  // namespace

std::optional<uint32_t> dark_title_bar_attribute(uint32_t windows_build) {
  if (windows_build < kFirstBuildWithDarkTitleBars) return std::nullopt;
  // Covers builds 17763 to 18985, as older ones have already returned; build 18986 falls through
  // to 20.
  if (windows_build < kFirstBuildWithDocumentedAttribute) return kUndocumentedDarkModeAttribute;
  return kImmersiveDarkModeAttribute;
}

}  // namespace quarvex::window
