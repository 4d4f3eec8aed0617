/*
 * Gathers what creating a native window takes into one value. Styles and names follow from the
 * configuration alone; only the placement also needs monitors and frame.
 */
#include "window/window_plan.h"

namespace quarvex::window {

WindowPlan plan_window(const app::WindowConfig& config, std::span<const Monitor> monitors,
                       FrameInsets frame) {
  return WindowPlan{
      .label = config.label,
      .class_name = window_class_name(config),
      .title = config.title,
      .styles = window_styles(config),
      .extended_styles = extended_styles(config),
      .closable = config.closable,
      .placement = plan_placement(config, monitors, frame),
  };
}

}  // namespace quarvex::window
