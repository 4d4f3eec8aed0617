#pragma once

#include <string_view>

namespace quarvex::bridge {

// The headers of a call over the bridge's protocol.
inline constexpr std::string_view kInvokeKeyHeader = "Shell-Invoke-Key";
inline constexpr std::string_view kCallbackHeader = "Shell-Callback";
inline constexpr std::string_view kErrorHeader = "Shell-Error";
inline constexpr std::string_view kResponseHeader = "Shell-Response";
// The calling document's token, which the send script adds from its closure.
inline constexpr std::string_view kDocumentTokenHeader = "Shell-Document-Token";

}  // namespace quarvex::bridge
