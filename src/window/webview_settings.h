#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/window_config.h"

namespace quarvex::window {

// The web engine settings the shell applies to a new web view. The engine's accelerator keys are
// deliberately absent: they keep the engine's default.
enum class EngineSetting {
  kPreferredColorScheme,
  kDefaultBackgroundColor,
  kStatusBar,
  kDefaultContextMenus,
  kZoomControl,
  kDevTools,
  kScript,
  kUserAgent,
  kPinchZoom,
  kSwipeNavigation,
  // Page regions styled as drag regions move the window.
  kNonClientRegionSupport,
};

using SettingValue = std::variant<bool, std::string, app::Theme, app::Color>;

struct WebViewSetting {
  EngineSetting setting;
  SettingValue value;

  bool operator==(const WebViewSetting&) const = default;
};

// The engine takes fully opaque or fully transparent backgrounds only; where it cannot make a
// web view transparent at all, only opaque ones.
std::optional<app::Color> default_background_color(const app::WindowConfig& config,
                                                   bool transparency_supported);

// In the order they are applied. Developer tools stay off whatever the entry says.
std::vector<WebViewSetting> webview_settings(const app::WindowConfig& config, app::Theme theme,
                                             bool transparency_supported);

}  // namespace quarvex::window
