/*
 * Translates a window's configuration and theme into an ordered list of engine settings. The
 * background color is settled first by its own function, and a setting without a configured value
 * is left out of the list instead of being given a placeholder.
 */
#include "window/webview_settings.h"

namespace quarvex::window {
namespace {

constexpr uint8_t kOpaque = 255;

}  // namespace

std::optional<app::Color> default_background_color(const app::WindowConfig& config,
                                                   bool transparency_supported) {
  // Transparency takes precedence over a configured color; where it is unsupported, that color is
  // ignored too and no background setting is added.
  if (config.transparent) {
    if (!transparency_supported) return std::nullopt;
    return app::Color{0, 0, 0, 0};
  }
  if (!config.background_color) return std::nullopt;
  app::Color color = *config.background_color;
  // Partial alpha is rounded up to opaque: 128 becomes 255, while 0 survives only where
  // transparency is supported.
  if (!transparency_supported || color.alpha != 0) color.alpha = kOpaque;
  return color;
}

std::vector<WebViewSetting> webview_settings(const app::WindowConfig& config, app::Theme theme,
                                             bool transparency_supported) {
  std::vector<WebViewSetting> settings;
  const auto add = [&settings](EngineSetting setting, SettingValue value) {
    settings.push_back(WebViewSetting{setting, std::move(value)});
  };
  add(EngineSetting::kPreferredColorScheme, theme);
  if (auto color = default_background_color(config, transparency_supported)) {
    add(EngineSetting::kDefaultBackgroundColor, *color);
  }
  add(EngineSetting::kStatusBar, false);
  add(EngineSetting::kDefaultContextMenus, true);
  add(EngineSetting::kZoomControl, config.zoom_hotkeys_enabled);
  add(EngineSetting::kDevTools, false);
  add(EngineSetting::kScript, !config.javascript_disabled);
  if (config.user_agent) add(EngineSetting::kUserAgent, *config.user_agent);
  add(EngineSetting::kPinchZoom, config.zoom_hotkeys_enabled);
  add(EngineSetting::kSwipeNavigation, false);
  add(EngineSetting::kNonClientRegionSupport, true);
  return settings;
}

}  // namespace quarvex::window
