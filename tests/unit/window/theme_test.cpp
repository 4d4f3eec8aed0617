/*
 * Checks how a window settles on light or dark: first the rule as a plain function, then the
 * WindowTheme object that keeps the current theme between system changes, and last the title bar
 * attribute for a Windows build number. The object starts from a configured theme or, without one,
 * from the system's appearance.
 */
#include "window/theme.h"

#include <gtest/gtest.h>

#include "window/dark_title_bar.h"

namespace quarvex::window {
namespace {

using app::Theme;

TEST(WindowTheme, RuleTakesTheConfiguredThemeElseSystemDarkWithoutHighContrast) {
  struct Case {
    const char* name;
    std::optional<Theme> configured;
    SystemAppearance system;
    Theme expected;
  };
  // Fields left out keep SystemAppearance's defaults, so the dark rows need dark_mode_supported to
  // default to true. Lack of support beats even a configured dark theme, whereas high contrast
  // does not.
  const Case cases[] = {
      {"system light", std::nullopt, {.prefers_dark = false}, Theme::kLight},
      {"system dark", std::nullopt, {.prefers_dark = true}, Theme::kDark},
      {"dark in high contrast",
       std::nullopt,
       {.prefers_dark = true, .high_contrast = true},
       Theme::kLight},
      {"configured light over system dark", Theme::kLight, {.prefers_dark = true}, Theme::kLight},
      {"configured dark over high contrast", Theme::kDark, {.high_contrast = true}, Theme::kDark},
      {"no dark title bars at all",
       Theme::kDark,
       {.dark_mode_supported = false, .prefers_dark = true},
       Theme::kLight},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_theme(c.configured, c.system), c.expected) << c.name;
  }
}

TEST(WindowTheme, SystemChangeIsReappliedAndReportedOnlyWhenTheThemeDiffers) {
  WindowTheme theme(std::nullopt, {.prefers_dark = false});
  EXPECT_EQ(theme.current(), Theme::kLight);

  auto to_dark = theme.on_system_change({.prefers_dark = true});
  ASSERT_TRUE(to_dark);
  EXPECT_EQ(to_dark->theme, Theme::kDark);
  EXPECT_TRUE(to_dark->changed);

  // A repeated appearance still gives a result, with changed false; the empty result belongs to a
  // configured theme.
  auto still_dark = theme.on_system_change({.prefers_dark = true});
  ASSERT_TRUE(still_dark);
  EXPECT_FALSE(still_dark->changed);

  auto high_contrast = theme.on_system_change({.prefers_dark = true, .high_contrast = true});
  ASSERT_TRUE(high_contrast);
  EXPECT_EQ(high_contrast->theme, Theme::kLight);
  EXPECT_TRUE(high_contrast->changed);
}

TEST(WindowTheme, ConfiguredThemeIgnoresSystemChanges) {
  WindowTheme theme(Theme::kDark, {.prefers_dark = false});
  EXPECT_FALSE(theme.on_system_change({.prefers_dark = true}));
  EXPECT_EQ(theme.current(), Theme::kDark);
}

TEST(WindowTheme, DarkTitleBarAttributeDependsOnTheBuild) {
  // Both sides of each switch are listed: 17762 has no attribute and 17763 has 19, 18985 still has
  // 19 and 18986 has 20.
  const std::pair<uint32_t, std::optional<uint32_t>> cases[] = {
      {17134, std::nullopt}, {17762, std::nullopt}, {17763, 19u},
      {18985, 19u},          {18986, 20u},          {22631, 20u},
  };
  for (const auto& [build, attribute] : cases) {
    EXPECT_EQ(dark_title_bar_attribute(build), attribute) << build;
  }
}

}  // namespace
}  // namespace quarvex::window
