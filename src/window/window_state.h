#pragma once

#include <optional>
#include <string>

#include "app/window_config.h"
#include "window/geometry.h"

namespace quarvex::window {

// What the shell knows of one of its windows, as the window commands report it.
struct WindowState {
  std::string title;
  WindowBounds bounds;
  double scale_factor = 1.0;
  app::Theme theme = app::Theme::kLight;
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool visible = false;
  bool enabled = true;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool always_on_top = false;
  // None once the web view is gone.
  std::optional<PhysicalSize> webview_size;
};

}  // namespace quarvex::window
