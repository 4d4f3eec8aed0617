/*
 * Pins the list of engine settings made from a window's configuration and theme, then the rule
 * that picks the background colour in that list. The lists are compared whole, so a setting added,
 * dropped or moved fails the test even when its value is right.
 */
#include "window/webview_settings.h"

#include <gtest/gtest.h>

#include "window_test_entry.h"

namespace quarvex::window {
namespace {

using app::Color;

TEST(WebViewSettings, MainWindowSettingsInTheirOrder) {
  // No background colour is configured, so the list has no entry for it rather than an entry with
  // a default.
  const std::vector<WebViewSetting> expected = {
      {EngineSetting::kPreferredColorScheme, app::Theme::kDark},
      {EngineSetting::kStatusBar, false},
      {EngineSetting::kDefaultContextMenus, true},
      {EngineSetting::kZoomControl, false},
      {EngineSetting::kDevTools, false},
      {EngineSetting::kScript, true},
      {EngineSetting::kPinchZoom, false},
      {EngineSetting::kSwipeNavigation, false},
      {EngineSetting::kNonClientRegionSupport, true},
  };
  EXPECT_EQ(webview_settings(app::WindowConfig{}, app::Theme::kDark, true), expected);
}

TEST(WebViewSettings, EntrySwitchesReachTheirSettingsButDevToolsStayOff) {
  // devtools is asked for and still comes out false, and javascriptDisabled turns up inverted as
  // kScript false. One switch, zoomHotkeysEnabled, drives both kZoomControl and kPinchZoom. The
  // alpha of 128 becomes 255.
  const app::WindowConfig config = window_entry(
      R"({"zoomHotkeysEnabled": true, "javascriptDisabled": true, "devtools": true,
          "userAgent": "Quarvex/0.1", "backgroundColor": [1, 2, 3, 128]})");
  const std::vector<WebViewSetting> expected = {
      {EngineSetting::kPreferredColorScheme, app::Theme::kLight},
      {EngineSetting::kDefaultBackgroundColor, Color{1, 2, 3, 255}},
      {EngineSetting::kStatusBar, false},
      {EngineSetting::kDefaultContextMenus, true},
      {EngineSetting::kZoomControl, true},
      {EngineSetting::kDevTools, false},
      {EngineSetting::kScript, false},
      {EngineSetting::kUserAgent, std::string("Quarvex/0.1")},
      {EngineSetting::kPinchZoom, true},
      {EngineSetting::kSwipeNavigation, false},
      {EngineSetting::kNonClientRegionSupport, true},
  };
  EXPECT_EQ(webview_settings(config, app::Theme::kLight, true), expected);
}

TEST(WebViewSettings, BackgroundColourIsOpaqueOrFullyTransparent) {
  struct Case {
    const char* name;
    std::optional<Color> configured;
    bool transparent;
    bool transparency_supported;
    std::optional<Color> expected;
  };
  // A transparent window overrides the configured colour: Color{9, 8, 7, 255} gives all zeroes
  // where transparency is supported and no colour where it is not. For other windows the alpha
  // ends as 0 or 255, and 0 survives just with that support.
  const Case cases[] = {
      {"none configured", std::nullopt, false, true, std::nullopt},
      {"half alpha made opaque", Color{9, 8, 7, 100}, false, true, Color{9, 8, 7, 255}},
      {"zero alpha kept", Color{9, 8, 7, 0}, false, true, Color{9, 8, 7, 0}},
      {"zero alpha made opaque without transparency", Color{9, 8, 7, 0}, false, false,
       Color{9, 8, 7, 255}},
      {"transparent window", Color{9, 8, 7, 255}, true, true, Color{0, 0, 0, 0}},
      {"transparent window without transparency", Color{9, 8, 7, 255}, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    app::WindowConfig config;
    config.background_color = c.configured;
    config.transparent = c.transparent;
    EXPECT_EQ(default_background_color(config, c.transparency_supported), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quarvex::window
