/*
 * Derives a window's class name and its two sets of platform-neutral style flags from the
 * configuration. Each set starts with fixed flags, to which the configured options add more.
 */
#include "window/window_styles.h"

namespace quarvex::window {

std::string window_class_name(const app::WindowConfig& config) {
  return config.window_classname.value_or(kDefaultWindowClass);
}

FlagSet<WindowStyle> window_styles(const app::WindowConfig& config) {
  FlagSet<WindowStyle> styles{WindowStyle::kCaption, WindowStyle::kSystemMenu,
                              WindowStyle::kClipSiblings};
  if (config.resizable) styles.insert(WindowStyle::kSizeBox);
  if (config.maximizable) styles.insert(WindowStyle::kMaximizeBox);
  if (config.minimizable) styles.insert(WindowStyle::kMinimizeBox);
  return styles;
}

FlagSet<ExtendedStyle> extended_styles(const app::WindowConfig& config) {
  FlagSet<ExtendedStyle> styles{ExtendedStyle::kAcceptFiles, ExtendedStyle::kWindowEdge};
  // A window with a parent gets no task-bar button of its own.
  if (!config.parent) styles.insert(ExtendedStyle::kAppWindow);
  if (config.always_on_top) styles.insert(ExtendedStyle::kTopmost);
  return styles;
}

}  // namespace quarvex::window
