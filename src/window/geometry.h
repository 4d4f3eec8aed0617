#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quarvex::window {

struct PhysicalSize {
  uint32_t width = 0;
  uint32_t height = 0;

  bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const PhysicalPosition&) const = default;
};

// A pointer position, which need not fall on a whole pixel.
struct PhysicalPoint {
  double x = 0;
  double y = 0;

  bool operator==(const PhysicalPoint&) const = default;
};

struct LogicalSize {
  double width = 0;
  double height = 0;

  bool operator==(const LogicalSize&) const = default;
};

struct PhysicalRect {
  PhysicalPosition position;
  PhysicalSize size;

  bool contains(double x, double y) const {
    return x >= position.x && y >= position.y && x < position.x + double(size.width) &&
           y < position.y + double(size.height);
  }
  bool operator==(const PhysicalRect&) const = default;
};

// Where a window stands: its client area and its outer frame, in physical pixels.
struct WindowBounds {
  PhysicalRect inner;
  PhysicalRect outer;

  bool operator==(const WindowBounds&) const = default;
};

// How far a window's frame reaches beyond its client area on each side, in physical pixels.
struct FrameInsets {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t right = 0;
  uint32_t bottom = 0;
};

struct Monitor {
  std::optional<std::string> name{};
  PhysicalRect bounds;
  // The part of the monitor that is left to windows (without task bars and docks).
  PhysicalRect work_area;
  double scale_factor = 1.0;
  bool primary = false;
};

}  // namespace quarvex::window
