#pragma once

#include <functional>
#include <optional>
#include <variant>

namespace quarvex::runtime {

// Raised when the last window is gone. The exit goes ahead unless the program prevents it.
class ExitRequested {
 public:
  explicit ExitRequested(std::optional<int> code) : code_(code) {}

  std::optional<int> code() const { return code_; }
  void prevent_exit() { prevented_ = true; }
  bool prevented() const { return prevented_; }

 private:
  std::optional<int> code_;
  bool prevented_ = false;
};

// The event loop is about to end the process with this code.
struct Exiting {
  int code = 0;
};

using RunEvent = std::variant<ExitRequested, Exiting>;

// The program's hook into the run; this program's does nothing.
using EventCallback = std::function<void(RunEvent&)>;

}  // namespace quarvex::runtime
