#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "access/plugin_registry.h"
#include "bridge/command_arguments.h"
#include "util/result.h"
#include "window/geometry.h"

namespace quarvex::commands {

// What a command answers: a JSON value, or a failure text.
using CommandOutcome = util::Result<nlohmann::json>;

// A plugin whose commands answer at once.
class AnsweringPlugin : public access::Plugin {
 public:
  bool handle(access::InvokeRequest& request, const access::AccessResult& access) final;

 private:
  // None when the namespace has no such command.
  virtual std::optional<CommandOutcome> outcome(const access::InvokeRequest& request) = 0;
};

nlohmann::json position_json(window::PhysicalPosition position);
nlohmann::json size_json(window::PhysicalSize size);

}  // namespace quarvex::commands
