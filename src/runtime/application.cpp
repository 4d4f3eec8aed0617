/*
 * Builds the application around the platform's event loop and carries it from startup to process
 * exit. The free run function builds it, which starts the platform and wires the bridge, and then
 * enters the loop, whose callback opens the configured windows. Window events come back through
 * on_window_event, which passes them to the builder's handler and the event hub and drops
 * destroyed windows. Once no window is left an exit is requested, and the loop's code ends the
 * process.
 */
#include "runtime/application.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bridge/events/builtin_events.h"
#include "commands/plugin_registration.h"
#include "util/fatal.h"

namespace quarvex::runtime {

util::Result<std::unique_ptr<Application>> Application::build(Builder builder,
                                                              access::AppContext context,
                                                              port::Platform& platform,
                                                              EventCallback on_event) {
  // Comes before the constructor, which already asks the platform about the web engine.
  if (util::Status started = platform.start(); !started) return started.error();
  std::unique_ptr<Application> application(
      new Application(std::move(builder), std::move(context), platform, std::move(on_event)));
  if (util::Status wired = application->wire_bridge(); !wired) return wired.error();
  return application;
}

Application::Application(Builder builder, access::AppContext context, port::Platform& platform,
                         EventCallback on_event)
    : builder_(std::move(builder)),
      context_(std::move(context)),
      platform_(platform),
      on_event_(std::move(on_event)),
      engine_presence_(platform.web_engine_presence()) {}

util::Status Application::wire_bridge() {
  auto services = BridgeServices::build(context_, builder_.invoke_key(), platform_.page_platform(),
                                        builder_.app_command_handler());
  if (!services) return services.error();
  bridge_ = std::move(services).value();
  util::Status registered = commands::register_window_plugins(
      bridge_->plugins(), windows_, platform_, context_.config.identity.identifier);
  if (!registered) return registered;
  // Must be filled before any window is opened: create_window dereferences it and hands its
  // address to the window. The lambda binds the platform itself, not this application.
  page_bridge_.emplace(bridge_->page_bridge(
      [&platform = platform_](std::function<void()> task) { platform.post(std::move(task)); }));
  return util::success();
}

int Application::run() {
  int code = platform_.run_event_loop([this] { set_up(); });
  RunEvent exiting = Exiting{code};
  on_event_(exiting);
  return code;
}

void Application::set_up() {
  // Keeps a repeated callback from opening the configured windows a second time.
  if (set_up_done_) return;
  set_up_done_ = true;
  for (const app::WindowConfig& config : context_.config.app.windows) {
    if (config.create) create_window(config);
  }
  context_.assets.set_up();
}

void Application::create_window(const app::WindowConfig& config) {
  const shell::ShellWindowContext window_context{
      .platform = platform_,
      .identifier = context_.config.identity.identifier,
      .icon = context_.default_window_icon,
      .engine_presence = engine_presence_,
      .navigation = navigation_,
      .page_bridge = &*page_bridge_,
      .assets = &context_.assets,
      .on_event = [this](window::WindowEvent& event) { on_window_event(event); },
  };
  auto window = shell::ShellWindow::open(config, window_context);
  // A configured window that cannot open is fatal for the whole program, not skipped.
  if (!window) util::fatal("Failed to setup app: " + window.error().message);
  // Closed while its web view was being created: its destruction was heard like any other, and
  // there is nothing left to register.
  if (window.value()->destroyed()) return;
  windows_.add(std::move(window).value());
  bridge::events::announce_created(bridge_->events(), config.label);
}

void Application::on_window_event(window::WindowEvent& event) {
  // Gets the event by reference and before the hub, so changes the handler makes to it are what
  // the hub is given.
  if (builder_.window_event_handler()) builder_.window_event_handler()(event);
  bridge::events::raise_builtin_event(bridge_->events(), event);
  if (!std::holds_alternative<window::Destroyed>(event.kind)) return;
  bridge_->events().webviews().remove(event.label);
  windows_.remove(event.label);
  if (windows_.empty()) request_exit();
}

void Application::request_exit() {
  // With no code set and nobody calling prevent_exit, value_or turns the empty code into quit(0).
  // The callback works on this same variant, so its decision can be read back afterwards.
  RunEvent request = ExitRequested(std::nullopt);
  on_event_(request);
  auto& exit_request = std::get<ExitRequested>(request);
  if (!exit_request.prevented()) platform_.quit(exit_request.code().value_or(0));
}

util::Error run(Builder builder, access::AppContext context, port::Platform& platform,
                EventCallback on_event) {
  auto application =
      Application::build(std::move(builder), std::move(context), platform, std::move(on_event));
  if (!application) return application.error();
  int code = application.value()->run();
  // std::exit does not destroy local objects, so the windows and the bridge are torn down here
  // while the platform still exists.
  application.value().reset();
  std::cout.flush();
  std::fflush(stdout);
  std::exit(code);
}

}  // namespace quarvex::runtime
