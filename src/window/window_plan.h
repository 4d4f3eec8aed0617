#pragma once

#include <span>
#include <string>

#include "app/window_config.h"
#include "window/flag_set.h"
#include "window/geometry.h"
#include "window/placement.h"
#include "window/window_styles.h"

namespace quarvex::window {

// Everything a desktop layer needs to make the native window of an entry.
struct WindowPlan {
  std::string label;
  std::string class_name;
  std::string title;
  FlagSet<WindowStyle> styles;
  FlagSet<ExtendedStyle> extended_styles;
  // The Close entry of the system menu is greyed otherwise.
  bool closable = true;
  Placement placement;
};

WindowPlan plan_window(const app::WindowConfig& config, std::span<const Monitor> monitors,
                       FrameInsets frame);

}  // namespace quarvex::window
