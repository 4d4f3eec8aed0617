/*
 * Reads typed values out of a call's JSON object and turns a failure into a text naming the key
 * and the command. The constructor keeps a pointer into the request's body, so the request must
 * outlive this object. The typed getters look the key up through find and check the JSON type
 * before converting, because get would throw on a mismatch.
 */
#include "bridge/command_arguments.h"

#include <nlohmann/json.hpp>

#include "access/invoke_request.h"

namespace quarvex::bridge {

// Argument "label", command "show" and reason "expected a string" give "invalid args `label` for
// command `show`: expected a string".
std::string invalid_args_message(std::string_view argument, std::string_view command,
                                 std::string_view reason) {
  std::string message = "invalid args `";
  message.append(argument).append("` for command `").append(command).append("`: ");
  message.append(reason);
  return message;
}

CommandArguments::CommandArguments(const access::InvokeRequest& request)
    : command_(request.command) {
  const auto* body = std::get_if<nlohmann::json>(&request.body);
  // An array, a bare string or a binary body leaves object_ null, so find reports each key as
  // absent.
  if (body != nullptr && body->is_object()) object_ = body;
}

const nlohmann::json* CommandArguments::find(std::string_view key) const {
  if (object_ == nullptr) return nullptr;
  const auto found = object_->find(key);
  if (found == object_->end() || found->is_null()) return nullptr;
  return &*found;
}

util::Error CommandArguments::invalid(std::string_view key, std::string_view reason) const {
  return util::Error{invalid_args_message(key, command_, reason)};
}

util::Error CommandArguments::missing(std::string_view key) const {
  return invalid(key, "missing required key " + std::string(key));
}

util::Result<std::string> CommandArguments::text(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return missing(key);
  if (!value->is_string()) return invalid(key, "expected a string");
  return value->get<std::string>();
}

util::Result<std::string> CommandArguments::text_or(std::string_view key,
                                                    std::string_view fallback) const {
  // Only an absent or null key takes the fallback; a value of another type still fails in text.
  if (find(key) == nullptr) return std::string(fallback);
  return text(key);
}

util::Result<double> CommandArguments::number(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return missing(key);
  // Integers pass too, and one beyond 2^53 may be rounded by the conversion to double.
  if (!value->is_number()) return invalid(key, "expected a number");
  return value->get<double>();
}

util::Result<std::vector<std::string>> CommandArguments::texts(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return missing(key);
  constexpr std::string_view kExpected = "expected an array of strings";
  if (!value->is_array()) return invalid(key, kExpected);
  std::vector<std::string> texts;
  for (const nlohmann::json& item : *value) {
    // One item of another type fails the whole list, while an empty array gives an empty list.
    if (!item.is_string()) return invalid(key, kExpected);
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

}  // namespace quarvex::bridge
