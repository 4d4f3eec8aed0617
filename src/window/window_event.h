#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/window_config.h"
#include "window/geometry.h"

namespace quarvex::window {

struct Resized {
  PhysicalSize size;
};

struct Moved {
  PhysicalPosition position;
};

// The user or the system asks to close the window; unless held, the window is destroyed.
class CloseRequested {
 public:
  void hold() { held_ = true; }
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

struct Destroyed {};

struct FocusChanged {
  bool focused = false;
};

struct ScaleFactorChanged {
  double scale_factor = 1.0;
  PhysicalSize size;
};

struct ThemeChanged {
  app::Theme theme = app::Theme::kLight;
};

struct DragEntered {
  std::vector<std::string> paths;
  PhysicalPoint position;
};

struct DragMoved {
  PhysicalPoint position;
};

struct Dropped {
  std::vector<std::string> paths;
  PhysicalPoint position;
};

struct DragLeft {};

struct PageLoad {
  enum class Stage { kStarted, kFinished };
  Stage stage = Stage::kStarted;
  std::string url;
};

using DragDropEvent = std::variant<DragEntered, DragMoved, Dropped, DragLeft>;

using WindowEventKind = std::variant<Resized, Moved, CloseRequested, Destroyed, FocusChanged,
                                     ScaleFactorChanged, ThemeChanged, DragDropEvent, PageLoad>;

// Something that happened to a window or to its web view, handled on the event-loop thread.
struct WindowEvent {
  std::string label;
  WindowEventKind kind;
};

// Receives every window event; a handler may hold a close request.
using WindowEventHandler = std::function<void(WindowEvent&)>;

}  // namespace quarvex::window
