/*
 * Works out a new window's monitor, size and position from its configuration and the monitor list.
 * The steps depend on each other: anchor picks the monitor, that monitor's scale factor turns the
 * clamped logical size into pixels, and fit_and_center then shrinks or centers the result. No
 * state is kept between calls.
 */
#include "window/placement.h"

#include <algorithm>
#include <cmath>

namespace quarvex::window {
namespace {

double clamp_to_limits(double value, std::optional<double> min, std::optional<double> max) {
  // The minimum is applied last, so it wins over a smaller maximum: 500 with min 400 and max 300
  // becomes 300, then 400.
  if (max) value = std::min(value, *max);
  if (min) value = std::max(value, *min);
  return value;
}

uint32_t to_physical_length(double logical, double scale_factor) {
  // Negative lengths become 0 before the cast to unsigned.
  return static_cast<uint32_t>(std::lround(std::max(0.0, logical * scale_factor)));
}

PhysicalPosition to_physical_position(double x, double y) {
  return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

// The monitor that sizes the window, and the configured position on it when both coordinates
// are given. A point outside every monitor still places the window there, at the primary
// monitor's scale.
Placement anchor(const app::WindowConfig& config, std::span<const Monitor> monitors) {
  Placement placement;
  if (config.x && config.y) {
    for (const Monitor& monitor : monitors) {
      // The configured position is logical, so each monitor tests it at its own scale: x = 1000 is
      // pixel 1500 at scale 1.5. The first monitor that contains the point wins.
      const double x = *config.x * monitor.scale_factor;
      const double y = *config.y * monitor.scale_factor;
      if (monitor.bounds.contains(x, y)) {
        placement.monitor = monitor;
        placement.position = to_physical_position(x, y);
        return placement;
      }
    }
  }
  if (const Monitor* primary = primary_monitor(monitors)) placement.monitor = *primary;
  if (config.x && config.y) {
    const double scale = scale_factor_of(placement.monitor);
    placement.position = to_physical_position(*config.x * scale, *config.y * scale);
  }
  return placement;
}

std::optional<app::Margin> overflow_margin(const app::WindowConfig& config) {
  if (!config.prevent_overflow) return std::nullopt;
  if (const auto* margin = std::get_if<app::Margin>(&*config.prevent_overflow)) return *margin;
  // A plain true asks for fitting with a default margin; false counts as not set.
  if (std::get<bool>(*config.prevent_overflow)) return app::Margin{};
  return std::nullopt;
}

uint32_t fit(uint32_t client, int64_t frame, int64_t available) {
  // The frame counts against the space: a client of 1000 with a frame of 16 in 900 shrinks to 884.
  // A frame wider than the space gives 0, not a wrapped value.
  if (client + frame <= available) return client;
  return static_cast<uint32_t>(std::max<int64_t>(0, available - frame));
}

int32_t centred(int32_t start, uint32_t available, int64_t extent) {
  // An extent larger than the space hangs over equally on both sides: 800 in 600 starts at -100.
  return static_cast<int32_t>(start + (int64_t{available} - extent) / 2);
}

void fit_and_center(const app::WindowConfig& config, const FrameInsets& frame,
                    Placement& placement) {
  // The caller must have checked that a monitor is present.
  const Monitor& monitor = *placement.monitor;
  const PhysicalRect& work = monitor.work_area;
  const int64_t frame_width = int64_t{frame.left} + frame.right;
  const int64_t frame_height = frame.top;
  PhysicalSize& client = placement.physical_client_size;
  if (std::optional<app::Margin> margin = overflow_margin(config)) {
    client.width = fit(client.width, frame_width, int64_t{work.size.width} - margin->width);
    client.height = fit(client.height, frame_height, int64_t{work.size.height} - margin->height);
    // Recomputed from whole pixels even when nothing shrank, so both sizes agree: 100.3 at scale
    // 1.5 gives 150 pixels, then 100.
    placement.client_size = to_logical(client, monitor.scale_factor);
  }
  // Centering uses the fitted size and replaces a configured position, which still chose the
  // monitor.
  if (config.center) {
    placement.position =
        PhysicalPosition{centred(work.position.x, work.size.width, client.width + frame_width),
                         centred(work.position.y, work.size.height, client.height + frame_height)};
  }
}

}  // namespace

const Monitor* primary_monitor(std::span<const Monitor> monitors) {
  const auto primary = std::ranges::find_if(monitors, &Monitor::primary);
  // Points into the caller's span, so it must not outlive it; anchor copies the monitor.
  if (primary != monitors.end()) return &*primary;
  return monitors.empty() ? nullptr : &monitors.front();
}

double scale_factor_of(const std::optional<Monitor>& monitor) {
  return monitor ? monitor->scale_factor : 1.0;
}

PhysicalSize to_physical(LogicalSize size, double scale_factor) {
  return {to_physical_length(size.width, scale_factor),
          to_physical_length(size.height, scale_factor)};
}

LogicalSize to_logical(PhysicalSize size, double scale_factor) {
  return {size.width / scale_factor, size.height / scale_factor};
}

Placement plan_placement(const app::WindowConfig& config, std::span<const Monitor> monitors,
                         FrameInsets frame) {
  Placement placement = anchor(config, monitors);
  placement.client_size = {clamp_to_limits(config.width, config.min_width, config.max_width),
                           clamp_to_limits(config.height, config.min_height, config.max_height)};
  placement.physical_client_size =
      to_physical(placement.client_size, scale_factor_of(placement.monitor));
  if ((config.center || overflow_margin(config)) && placement.monitor) {
    fit_and_center(config, frame, placement);
  }
  return placement;
}

}  // namespace quarvex::window
