#include "platform/gtk/appearance.h"

#include <string>

namespace quarvex::platform::gtk {
namespace {

constexpr char kPreferDark[] = "gtk-application-prefer-dark-theme";

bool application_prefers_dark(GtkSettings* settings) {
  gboolean prefers_dark = FALSE;
  g_object_get(settings, kPreferDark, &prefers_dark, nullptr);
  return prefers_dark != FALSE;
}

std::string theme_name(GtkSettings* settings) {
  gchar* name = nullptr;
  g_object_get(settings, "gtk-theme-name", &name, nullptr);
  std::string theme = name == nullptr ? "" : name;
  g_free(name);
  return theme;
}

// What WebKit itself reads from the settings.
bool shows_dark(GtkSettings* settings) {
  return application_prefers_dark(settings) || theme_name(settings).ends_with("-dark");
}

}  // namespace

window::SystemAppearance appearance_of(GtkSettings* settings) {
  return window::SystemAppearance{
      .dark_mode_supported = true,
      .prefers_dark = shows_dark(settings),
      .high_contrast = theme_name(settings).starts_with("HighContrast"),
  };
}

// Written only when WebKit would show otherwise, so that a window following the system leaves the
// system's choice alone. A light theme cannot undo a GTK theme that is dark by its name.
void show_pages_in_theme(GtkSettings* settings, app::Theme theme) {
  const bool dark = theme == app::Theme::kDark;
  if (shows_dark(settings) == dark) return;
  g_object_set(settings, kPreferDark, dark ? TRUE : FALSE, nullptr);
}

}  // namespace quarvex::platform::gtk
