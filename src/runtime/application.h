#pragma once

#include <memory>
#include <optional>
#include <string>

#include "access/context.h"
#include "bridge/page_bridge.h"
#include "port/platform.h"
#include "runtime/bridge_services.h"
#include "runtime/builder.h"
#include "runtime/run_event.h"
#include "shell/window_registry.h"
#include "util/result.h"
#include "window/navigation_rule.h"
#include "window/window_event.h"

namespace quarvex::runtime {

// The running application: owns the context and the windows, and decides when the loop ends.
class Application {
 public:
  // Fails when the platform cannot start its event loop.
  static util::Result<std::unique_ptr<Application>> build(Builder builder,
                                                          access::AppContext context,
                                                          port::Platform& platform,
                                                          EventCallback on_event);

  // Runs the event loop to its end and returns the exit code.
  int run();

  const access::AppContext& context() const { return context_; }
  const Builder& builder() const { return builder_; }

 private:
  Application(Builder builder, access::AppContext context, port::Platform& platform,
              EventCallback on_event);

  // Builds the bridge's process-wide parts and the commands that answer from the windows.
  util::Status wire_bridge();
  // The loop's first turn: create the configured windows, set up the assets.
  void set_up();
  void create_window(const app::WindowConfig& config);
  void on_window_event(window::WindowEvent& event);
  void request_exit();

  Builder builder_;
  access::AppContext context_;
  port::Platform& platform_;
  EventCallback on_event_;
  // Whether a web engine can be started, asked once before the first window.
  window::EnginePresence engine_presence_;
  window::NavigationRule navigation_;
  bool set_up_done_ = false;
  // Declared before the windows, which keep parts of the bridge until they are gone.
  std::unique_ptr<BridgeServices> bridge_;
  std::optional<bridge::PageBridge> page_bridge_;
  shell::WindowRegistry windows_;
};

// Builds the application and runs it; the process ends inside with the loop's exit code. Returns
// only when the application cannot be built.
util::Error run(Builder builder, access::AppContext context, port::Platform& platform,
                EventCallback on_event);

}  // namespace quarvex::runtime
