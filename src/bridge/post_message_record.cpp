/*
 * Turns the text of a posted message into a typed record. The whole text is parsed first, then the
 * members are read one after another, and the first that does not fit ends the read with its
 * error, so a message with several mistakes reports just one. The command, both callback ids and
 * the invoke key are required, while options and payload may be absent.
 */
#include "bridge/post_message_record.h"

#include <limits>

#include "util/json_text.h"

namespace quarvex::bridge {
namespace {

using nlohmann::json;

util::Error field_error(std::string_view field, std::string_view expected) {
  return util::Error{"invalid type for field `" + std::string(field) + "`, expected " +
                     std::string(expected)};
}

// The pointer aims into `object` and is good only while that value lives unchanged. A null member
// counts as present, so `"cmd": null` is reported as an invalid type, not as missing.
util::Result<const json*> required(const json& object, std::string_view field) {
  const auto found = object.find(field);
  if (found == object.end()) return util::Error{"missing field `" + std::string(field) + "`"};
  return &*found;
}

util::Result<std::string> string_field(const json& object, std::string_view field) {
  util::Result<const json*> value = required(object, field);
  if (!value) return value.error();
  if (!value.value()->is_string()) return field_error(field, "a string");
  return value.value()->get<std::string>();
}

util::Result<uint32_t> id_field(const json& object, std::string_view field) {
  util::Result<const json*> value = required(object, field);
  if (!value) return value.error();
  const json& id = *value.value();
  // The range is checked on 64 bits before narrowing, as 4294967296 would otherwise become
  // callback 0. Negative numbers and fractions fail the first test.
  if (!id.is_number_unsigned() || id.get<uint64_t>() > std::numeric_limits<uint32_t>::max()) {
    return field_error(field, "an unsigned 32-bit number");
  }
  return static_cast<uint32_t>(id.get<uint64_t>());
}

util::Result<access::HeaderMap> headers_of(const json& options) {
  const auto found = options.find("headers");
  // Null is treated like an absent member, here and for the options and the blocked flag.
  if (found == options.end() || found->is_null()) return access::HeaderMap{};
  if (!found->is_object()) return field_error("headers", "an object of strings");
  access::HeaderMap headers;
  for (const auto& [name, value] : found->items()) {
    if (!value.is_string()) return field_error("headers", "an object of strings");
    headers.insert_or_assign(name, value.get<std::string>());
  }
  return headers;
}

// Writes into the caller's record as it goes, so after a failure `into` may already hold the
// headers and must be discarded. An absent flag leaves the default, false.
util::Status read_options(const json& record, PostMessageRecord& into) {
  const auto found = record.find("options");
  if (found == record.end() || found->is_null()) return util::success();
  if (!found->is_object()) return field_error("options", "an object");
  util::Result<access::HeaderMap> headers = headers_of(*found);
  if (!headers) return headers.error();
  into.headers = std::move(headers).value();
  const auto blocked = found->find("customProtocolIpcBlocked");
  if (blocked == found->end() || blocked->is_null()) return util::success();
  if (!blocked->is_boolean()) return field_error("customProtocolIpcBlocked", "a boolean");
  into.custom_protocol_ipc_blocked = blocked->get<bool>();
  return util::success();
}

util::Result<json> parse_object(std::string_view text) {
  util::Result<json> parsed = util::parse_json(text);
  // Without this check a text like `[1]` would be reported as lacking the field `cmd`. A parser
  // failure passes through with its own message.
  if (parsed && !parsed.value().is_object()) return util::Error{"expected a JSON object"};
  return parsed;
}

}  // namespace

util::Result<PostMessageRecord> parse_post_message_record(std::string_view text) {
  util::Result<json> parsed = parse_object(text);
  if (!parsed) return parsed.error();
  json& record = parsed.value();
  PostMessageRecord result;
  util::Result<std::string> cmd = string_field(record, "cmd");
  if (!cmd) return cmd.error();
  result.cmd = std::move(cmd).value();
  util::Result<uint32_t> callback = id_field(record, "callback");
  if (!callback) return callback.error();
  result.callback = callback.value();
  util::Result<uint32_t> error = id_field(record, "error");
  if (!error) return error.error();
  result.error = error.value();
  util::Result<std::string> key = string_field(record, kInvokeKeyField);
  if (!key) return key.error();
  result.invoke_key = std::move(key).value();
  if (util::Status options = read_options(record, result); !options) return options.error();
  if (auto payload = record.find("payload"); payload != record.end()) {
    // Moved, not copied, since the parsed document is dropped on return. An absent payload stays
    // null, the same as one sent as null.
    result.payload = std::move(*payload);
  }
  return result;
}

}  // namespace quarvex::bridge
