#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/window_event.h"

namespace quarvex::window {

// What a drag carries, as far as the shell cares: the dragged file list, in its order, if any.
struct DragData {
  std::optional<std::vector<std::string>> files;
};

enum class DropEffect { kNone, kCopy };

// The shell's handling of files dragged over a web view. A drag is judged at its entry: with a
// file list it is valid and each step raises an event; without one nothing is raised until the
// next drag enters. Nothing is opened or read: only the paths travel.
class FileDrop {
 public:
  explicit FileDrop(std::function<void(DragDropEvent)> raise) : raise_(std::move(raise)) {}

  DropEffect enter(const DragData& data, PhysicalPoint position);
  DropEffect over(PhysicalPoint position);
  void leave();
  // The paths are read from the dropped data again, not kept from the entry.
  DropEffect drop(const DragData& data, PhysicalPoint position);

 private:
  DropEffect effect() const { return valid_ ? DropEffect::kCopy : DropEffect::kNone; }

  std::function<void(DragDropEvent)> raise_;
  bool valid_ = false;
};

}  // namespace quarvex::window
