#pragma once

#include "access/access_decision.h"
#include "access/invoke_key.h"
#include "window/window_event.h"

namespace quarvex::runtime {

// The application builder. Making one draws the process's invoke key; the product sets nothing
// else on it.
class Builder {
 public:
  static Builder default_builder() { return Builder(access::InvokeKey::generate()); }

  // Hears every window event before the runtime acts on it, and may hold a close request.
  Builder& on_window_event(window::WindowEventHandler handler) {
    window_event_handler_ = std::move(handler);
    return *this;
  }

  // Answers the commands that are not plugin commands; without it none exists.
  Builder& on_app_command(access::AppCommandHandler handler) {
    app_command_handler_ = std::move(handler);
    return *this;
  }

  const access::InvokeKey& invoke_key() const { return invoke_key_; }
  const window::WindowEventHandler& window_event_handler() const { return window_event_handler_; }
  const access::AppCommandHandler& app_command_handler() const { return app_command_handler_; }

 private:
  explicit Builder(access::InvokeKey invoke_key) : invoke_key_(std::move(invoke_key)) {}

  access::InvokeKey invoke_key_;
  window::WindowEventHandler window_event_handler_;
  access::AppCommandHandler app_command_handler_;
};

}  // namespace quarvex::runtime
