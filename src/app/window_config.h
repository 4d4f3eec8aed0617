/*
 * Holds the settings of one window as plain values that can be compared, copied and filled in
 * field by field. WindowConfig is the whole record, and the smaller types are nested values it can
 * carry. A std::optional member separates a setting that was not given from one given as zero,
 * empty or false. Nothing here checks a value or relates two of them: a min_width above max_width
 * is stored as it is.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/window_url.h"

namespace quarvex::app {

struct Margin {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const Margin&) const = default;
};

// Either a switch or a margin kept free at the monitor's edges.
using PreventOverflow = std::variant<bool, Margin>;

enum class Theme { kLight, kDark };

enum class TitleBarStyle { kVisible, kTransparent, kOverlay };

enum class BackgroundThrottling { kDisabled, kSuspend, kThrottle };

struct LogicalPosition {
  double x = 0;
  double y = 0;

  bool operator==(const LogicalPosition&) const = default;
};

// Starts as opaque black: alpha is 255 unless set, so a colour built from three channels is fully
// opaque.
struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;

  bool operator==(const Color&) const = default;
};

// Effect and state names are plain texts, so nothing at this level tells a known name from a
// misspelt one.
struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;

  bool operator==(const WindowEffects&) const = default;
};

inline constexpr char kDefaultWindowTitle[] = "Shell App";

// One window of the configuration. Member initialisers are the reader's defaults; the fields
// stand in the order in which the reader documents its keys.
struct WindowConfig {
  std::string label = "main";
  bool create = true;
  WindowUrl url = AppPath{"index.html"};
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  // Empty means that no position was given, which differs from 0; x and y can be set independently
  // of each other.
  std::optional<double> x;
  std::optional<double> y;
  double width = 800.0;
  double height = 600.0;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = kDefaultWindowTitle;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::kVisible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Color> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;

  // Compares every member, the doubles exactly, so a new member takes part without a change here.
  bool operator==(const WindowConfig&) const = default;
};

}  // namespace quarvex::app
