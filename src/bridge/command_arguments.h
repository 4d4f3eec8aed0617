#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "access/invoke_request_fwd.h"
#include "util/result.h"

namespace quarvex::bridge {

// The failure text of a command argument that cannot be decoded.
std::string invalid_args_message(std::string_view argument, std::string_view command,
                                 std::string_view reason);

// The arguments of a command: the keys of the call's JSON object. A call without an object, such
// as one with a binary body, has no arguments. Failures are the "invalid args" text naming the key.
class CommandArguments {
 public:
  explicit CommandArguments(const access::InvokeRequest& request);

  util::Result<std::string> text(std::string_view key) const;
  // `fallback` when the key is absent or null.
  util::Result<std::string> text_or(std::string_view key, std::string_view fallback) const;
  util::Result<double> number(std::string_view key) const;
  util::Result<std::vector<std::string>> texts(std::string_view key) const;

  // The raw value, for decoders of their own types; null when absent or null.
  const nlohmann::json* find(std::string_view key) const;
  util::Error invalid(std::string_view key, std::string_view reason) const;
  util::Error missing(std::string_view key) const;

 private:
  std::string command_;
  const nlohmann::json* object_ = nullptr;
};

}  // namespace quarvex::bridge
