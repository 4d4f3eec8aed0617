#pragma once

#include <optional>
#include <span>

#include "app/window_config.h"
#include "window/geometry.h"

namespace quarvex::window {

// Where and how large a new window is made.
struct Placement {
  // The monitor whose scale factor sizes the window; none when the desktop reports no monitor.
  std::optional<Monitor> monitor;
  // The configured client size, clamped to the entry's limits and shrunk to fit when the entry
  // asks it not to overflow its monitor.
  LogicalSize client_size;
  PhysicalSize physical_client_size;
  // The outer top-left corner; none leaves the choice to the desktop.
  std::optional<PhysicalPosition> position;
};

// The monitor flagged primary, else the first; null without monitors.
const Monitor* primary_monitor(std::span<const Monitor> monitors);

double scale_factor_of(const std::optional<Monitor>& monitor);
PhysicalSize to_physical(LogicalSize size, double scale_factor);
LogicalSize to_logical(PhysicalSize size, double scale_factor);

// `frame` is the frame of an ordinary top-level window; only `center` and `preventOverflow` use
// it, and of its height only the top part counts.
Placement plan_placement(const app::WindowConfig& config, std::span<const Monitor> monitors,
                         FrameInsets frame);

}  // namespace quarvex::window
