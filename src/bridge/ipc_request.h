#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "access/http_message.h"
#include "access/invoke_request.h"
#include "bridge/ipc_headers.h"
#include "util/result.h"

namespace quarvex::bridge {

// How a call's body is read: kept as bytes, or parsed as JSON.
enum class IpcBodyKind { kRaw, kJson };

// The headers of a POST to the ipc protocol, validated: the request for the access decision
// (without web view labels, reply and body), the page's two callback ids and how to read the
// body.
struct IpcCall {
  access::InvokeRequest request{};
  uint32_t success_callback = 0;
  uint32_t error_callback = 0;
  IpcBodyKind body_kind = IpcBodyKind::kRaw;
};

// Reads the POST's path and headers in the protocol's order and stops at the first failure,
// whose message is what the page gets back. The body is left alone: it is read only once the
// invoke key has been found right, since a page without the key must not make the shell read
// or parse anything it sent.
util::Result<IpcCall> parse_ipc_request(access::HttpRequest http);

// The call's arguments from its body; fails with the JSON parser's message.
util::Result<access::InvokeBody> read_ipc_body(IpcBodyKind kind, std::vector<uint8_t> bytes);

}  // namespace quarvex::bridge
