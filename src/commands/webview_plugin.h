#pragma once

#include <optional>

#include "commands/command_handlers.h"
#include "commands/window_plugin_support.h"
#include "shell/window_registry.h"

namespace quarvex::commands {

// The `webview` namespace: the web views of the shell's windows, each filling its window from the
// client origin. A command addresses the web view named by its `label` argument, else the
// caller's. Requests must arrive on the event-loop thread.
class WebviewPlugin : public AnsweringPlugin {
 public:
  explicit WebviewPlugin(shell::WindowRegistry& windows) : windows_(windows) {}

 private:
  using Answer = CommandOutcome (WebviewPlugin::*)(const access::InvokeRequest& request) const;
  static const CommandHandler<Answer> kAnswers[];

  std::optional<CommandOutcome> outcome(const access::InvokeRequest& request) override;
  CommandOutcome all_webviews(const access::InvokeRequest& request) const;
  CommandOutcome position(const access::InvokeRequest& request) const;
  CommandOutcome size(const access::InvokeRequest& request) const;
  CommandOutcome toggle_devtools(const access::InvokeRequest& request) const;
  util::Result<window::PhysicalSize> webview_size(const access::InvokeRequest& request) const;

  shell::WindowRegistry& windows_;
};

}  // namespace quarvex::commands
