#pragma once

#include <string_view>

#include "access/http_message.h"
#include "access/invoke_request.h"

namespace quarvex::bridge {

// Every reply of the ipc protocol carries the access-control headers, so that a page of any
// origin can read the outcome.

// Status 200 whatever the outcome; `Shell-Response` tells success from failure.
access::HttpResponse ipc_outcome_reply(access::InvokeResponse response);

// A request that could not be read: plain text, no `Shell-Response`.
access::HttpResponse ipc_failure_reply(int status, std::string_view message);

access::HttpResponse ipc_options_reply();

}  // namespace quarvex::bridge
