#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "access/http_message.h"
#include "util/result.h"

namespace quarvex::bridge {

// The record's field that holds the invoke key.
inline constexpr std::string_view kInvokeKeyField = "__SHELL_INVOKE_KEY__";

// A call that a page posts over the engine's message channel, once its custom protocol failed.
struct PostMessageRecord {
  std::string cmd{};
  uint32_t callback = 0;
  uint32_t error = 0;
  nlohmann::json payload{};
  access::HeaderMap headers{};
  // The page's custom protocol has failed, so replies must not make it fetch anything.
  bool custom_protocol_ipc_blocked = false;
  std::string invoke_key{};
};

// Fails with the JSON parser's message, or a message naming the field that does not fit.
util::Result<PostMessageRecord> parse_post_message_record(std::string_view text);

}  // namespace quarvex::bridge
