#pragma once

#include <optional>
#include <string_view>

#include "commands/command_handlers.h"
#include "commands/window_plugin_support.h"
#include "port/platform.h"
#include "shell/window_registry.h"

namespace quarvex::commands {

// The `window` namespace: what the shell knows of its windows and monitors, and the two actions
// of drag regions (`start_dragging`, `internal_toggle_maximize`). A command addresses the window
// named by its `label` argument, else the caller's window. Requests must arrive on the event-loop
// thread, where the windows live.
class WindowPlugin : public AnsweringPlugin {
 public:
  WindowPlugin(shell::WindowRegistry& windows, port::Platform& platform)
      : windows_(windows), platform_(platform) {}

 private:
  using Answer = CommandOutcome (WindowPlugin::*)(const access::InvokeRequest& request);
  static const CommandHandler<Answer> kAnswers[];

  std::optional<CommandOutcome> outcome(const access::InvokeRequest& request) override;
  // Answers with what `read` takes from the addressed window's state: a field of it, or a
  // function of it.
  template <auto read>
  CommandOutcome of_state(const access::InvokeRequest& request);
  // Has the addressed window do `act`.
  template <void (shell::ShellWindow::*act)()>
  CommandOutcome act_on_window(const access::InvokeRequest& request);
  CommandOutcome all_windows(const access::InvokeRequest& request);
  CommandOutcome available_monitors(const access::InvokeRequest& request);
  CommandOutcome primary_monitor(const access::InvokeRequest& request);
  CommandOutcome current_monitor(const access::InvokeRequest& request);
  CommandOutcome monitor_from_point(const access::InvokeRequest& request);
  CommandOutcome cursor_position(const access::InvokeRequest& request);
  util::Result<shell::ShellWindow*> target(const access::InvokeRequest& request) const;

  shell::WindowRegistry& windows_;
  port::Platform& platform_;
};

}  // namespace quarvex::commands
