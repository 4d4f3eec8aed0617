#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_window.h"

namespace quarvex::shell {

// The application's windows by label. Event-loop thread only, like the windows themselves.
class WindowRegistry {
 public:
  void add(std::unique_ptr<ShellWindow> window);
  // Deletes the window.
  void remove(std::string_view label);
  ShellWindow* find(std::string_view label) const;
  std::vector<std::string> labels() const;
  bool empty() const { return windows_.empty(); }

 private:
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
};

}  // namespace quarvex::shell
