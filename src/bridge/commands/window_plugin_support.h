#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/invoke_request.h"
#include "runtime/plugin_registry.h"
#include "util/result.h"
#include "window/geometry.h"

namespace quarvex::bridge {

// The arguments of a window, web view or path command: the keys of the call's JSON object. A call
// without an object, such as one with a binary body, has no arguments.
class CommandArguments {
 public:
  explicit CommandArguments(const InvokeRequest& request);

  util::Result<std::string> text(std::string_view key) const;
  // `fallback` when the key is absent or null.
  util::Result<std::string> text_or(std::string_view key, std::string_view fallback) const;
  util::Result<double> number(std::string_view key) const;
  util::Result<std::vector<std::string>> texts(std::string_view key) const;

 private:
  const nlohmann::json* find(std::string_view key) const;
  util::Error invalid(std::string_view key, std::string_view reason) const;

  std::string command_;
  const nlohmann::json* object_ = nullptr;
};

// What a command answers: a JSON value, or a failure text.
using CommandOutcome = util::Result<nlohmann::json>;

// A plugin whose commands answer at once.
class AnsweringPlugin : public runtime::Plugin {
 public:
  bool handle(InvokeRequest& request, const AccessResult& access) final;

 private:
  // None when the namespace has no such command.
  virtual std::optional<CommandOutcome> outcome(const InvokeRequest& request) = 0;
};

nlohmann::json position_json(window::PhysicalPosition position);
nlohmann::json size_json(window::PhysicalSize size);

}  // namespace quarvex::bridge
