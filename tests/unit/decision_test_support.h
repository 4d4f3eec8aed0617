#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "access/access_decision.h"
#include "access/context.h"
#include "access/invoke_request.h"

namespace quarvex::bridge::testing {

// The program's own context, built once: building it resolves the whole permission set.
inline const access::AppContext& program_context() {
  static const access::AppContext context = access::build_context();
  return context;
}

// Where a page request comes from and what it carries.
struct PageCall {
  std::string command;
  const char* url;
  std::string key;
  std::string window = "main";
  std::optional<std::string> webview = std::nullopt;
  nlohmann::json arguments = nlohmann::json::object();
};

// The one reply that `decision` gives the call, if any; a second reply fails the test.
inline std::optional<access::InvokeResponse> decide_once(const access::AccessDecision& decision,
                                                         PageCall call) {
  std::optional<access::InvokeResponse> reply;
  int replies = 0;
  decision.decide(access::InvokeRequest{
      .command = std::move(call.command),
      .url = call.url,
      .invoke_key = std::move(call.key),
      .webview_label = call.webview.value_or(call.window),
      .window_label = std::move(call.window),
      .reply =
          [&](access::InvokeResponse response) {
            ++replies;
            reply = std::move(response);
          },
      .body = std::move(call.arguments),
  });
  EXPECT_LE(replies, 1);
  return reply;
}

}  // namespace quarvex::bridge::testing
