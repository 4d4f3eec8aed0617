#pragma once

#include <cstdint>
#include <string_view>

#include "access/http_message.h"
#include "access/invoke_request.h"
#include "util/result.h"

namespace quarvex::bridge {

inline constexpr std::string_view kInvokeKeyHeader = "Shell-Invoke-Key";
inline constexpr std::string_view kCallbackHeader = "Shell-Callback";
inline constexpr std::string_view kErrorHeader = "Shell-Error";
inline constexpr std::string_view kResponseHeader = "Shell-Response";

// A POST to the ipc protocol, validated: the request for the access decision (without web view
// labels and reply) and the page's two callback ids.
struct IpcCall {
  access::InvokeRequest request{};
  uint32_t success_callback = 0;
  uint32_t error_callback = 0;
};

// Reads the POST in the protocol's order and stops at the first failure, whose message is what
// the page gets back.
util::Result<IpcCall> parse_ipc_request(access::HttpRequest http);

}  // namespace quarvex::bridge
