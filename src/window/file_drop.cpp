/*
 * Turns the steps of a drag into events, gated by valid_, which entry sets and leaving or dropping
 * clears.
 */
#include "window/file_drop.h"

namespace quarvex::window {

DropEffect FileDrop::enter(const DragData& data, PhysicalPoint position) {
  valid_ = data.files.has_value();
  if (valid_) raise_(DragEntered{*data.files, position});
  return effect();
}

DropEffect FileDrop::over(PhysicalPoint position) {
  if (valid_) raise_(DragMoved{position});
  return effect();
}

void FileDrop::leave() {
  if (valid_) raise_(DragLeft{});
  valid_ = false;
}

DropEffect FileDrop::drop(const DragData& data, PhysicalPoint position) {
  // Taken before valid_ is cleared, because effect() reads it and would then return kNone.
  const DropEffect dropped = effect();
  if (valid_) raise_(Dropped{data.files.value_or(std::vector<std::string>{}), position});
  valid_ = false;
  return dropped;
}

}  // namespace quarvex::window
