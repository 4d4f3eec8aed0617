#pragma once

#include <string>

#include "app/window_config.h"
#include "window/flag_set.h"

namespace quarvex::window {

inline constexpr char kDefaultWindowClass[] = "Shell Window";

// The styles a top-level window is created with; a desktop layer translates each into its own.
enum class WindowStyle {
  kCaption,
  kSystemMenu,
  kClipSiblings,
  kSizeBox,
  kMaximizeBox,
  kMinimizeBox,
};

enum class ExtendedStyle {
  kAcceptFiles,
  kWindowEdge,
  // A task-bar button of its own.
  kAppWindow,
  kTopmost,
};

std::string window_class_name(const app::WindowConfig& config);
FlagSet<WindowStyle> window_styles(const app::WindowConfig& config);
FlagSet<ExtendedStyle> extended_styles(const app::WindowConfig& config);

}  // namespace quarvex::window
