#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "access/http_message.h"
#include "access/invoke_success.h"

namespace quarvex::access {

// Refusals and not-found outcomes are JSON strings.
struct InvokeFailure {
  nlohmann::json value;
};

using InvokeResponse = std::variant<InvokeSuccess, InvokeRawSuccess, InvokeFailure>;

// The arguments of a call: a JSON value, or the raw bytes of a binary body.
using InvokeBody = std::variant<nlohmann::json, std::vector<uint8_t>>;

// Delivers the outcome of a request to its page; callable from any thread, once.
using ReplyChannel = std::function<void(InvokeResponse)>;

// A command call from a page, as the bridge hands it to the access decision.
struct InvokeRequest {
  // A command key as sent, such as "plugin:window|title"; a plugin sees the command name alone.
  std::string command{};
  // The calling page's address: the text of an absolute URL, as the bridge checked it.
  std::string url{};
  std::string invoke_key{};
  std::string webview_label{};
  std::string window_label{};
  // The token of the document that made the call (see bridge/document_token.h): what the call
  // leaves for the page later, such as listeners and queued channel data, belongs to that
  // document alone.
  std::string document_token{};
  ReplyChannel reply{};
  InvokeBody body{};
  // The HTTP request headers, or the post-message record's `options.headers`.
  HeaderMap headers{};
};

}  // namespace quarvex::access
