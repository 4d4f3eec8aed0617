/*
 * Owns the windows in a map sorted by label, so lookups hand out borrowed pointers that end with
 * removal or replacement.
 */
#include "shell/window_registry.h"

namespace quarvex::shell {

void WindowRegistry::add(std::unique_ptr<ShellWindow> window) {
  std::string label = window->label();
  // A window already stored under this label is deleted here and replaced by the new one.
  windows_[std::move(label)] = std::move(window);
}

void WindowRegistry::remove(std::string_view label) {
  const auto found = windows_.find(label);
  if (found != windows_.end()) windows_.erase(found);
}

ShellWindow* WindowRegistry::find(std::string_view label) const {
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

std::vector<std::string> WindowRegistry::labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) labels.push_back(label);
  return labels;
}

}  // namespace quarvex::shell
