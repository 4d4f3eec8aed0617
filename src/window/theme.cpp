/*
 * Settles a window's theme by precedence: missing dark mode support forces light, then a
 * configured theme wins, then the system's preference decides, with high contrast giving light.
 */
#include "window/theme.h"

namespace quarvex::window {

app::Theme resolve_theme(std::optional<app::Theme> configured, const SystemAppearance& system) {
  if (!system.dark_mode_supported) return app::Theme::kLight;
  if (configured) return *configured;
  return system.prefers_dark && !system.high_contrast ? app::Theme::kDark : app::Theme::kLight;
}

std::string_view theme_name(app::Theme theme) {
  return theme == app::Theme::kDark ? "dark" : "light";
}

std::optional<WindowTheme::Update> WindowTheme::on_system_change(const SystemAppearance& system) {
  if (configured_) return std::nullopt;
  const app::Theme theme = resolve_theme(std::nullopt, system);
  // Compared before current_ is overwritten, or no change would ever show.
  const bool changed = theme != current_;
  current_ = theme;
  return Update{theme, changed};
}

}  // namespace quarvex::window
