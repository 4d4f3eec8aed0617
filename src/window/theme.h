#pragma once

#include <optional>
#include <string_view>

#include "app/window_config.h"

namespace quarvex::window {

// The system settings that decide a window's theme.
struct SystemAppearance {
  // Off on systems whose title bars cannot be dark; every window is light there.
  bool dark_mode_supported = true;
  bool prefers_dark = false;
  bool high_contrast = false;
};

app::Theme resolve_theme(std::optional<app::Theme> configured, const SystemAppearance& system);

std::string_view theme_name(app::Theme theme);

// A window's theme, followed across changes of the system's settings.
class WindowTheme {
 public:
  WindowTheme(std::optional<app::Theme> configured, const SystemAppearance& system)
      : configured_(configured), current_(resolve_theme(configured, system)) {}

  struct Update {
    app::Theme theme;
    // Set only when the theme differs from the one before.
    bool changed = false;
  };

  app::Theme current() const { return current_; }
  // None when the window has a configured theme, which no system change touches.
  std::optional<Update> on_system_change(const SystemAppearance& system);

 private:
  std::optional<app::Theme> configured_;
  app::Theme current_;
};

}  // namespace quarvex::window
