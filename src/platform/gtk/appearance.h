#pragma once

#include <gtk/gtk.h>

#include "app/window_config.h"
#include "window/theme.h"

namespace quarvex::platform::gtk {

// GTK has no separate high-contrast switch; high-contrast themes announce themselves by name.
window::SystemAppearance appearance_of(GtkSettings* settings);

// WebKit gives pages the dark colour scheme when the GTK settings of its view ask for a dark
// theme; GTK 3 shares those settings between every window of the screen.
void show_pages_in_theme(GtkSettings* settings, app::Theme theme);

}  // namespace quarvex::platform::gtk
