#pragma once

namespace quarvex::access {

// For headers that pass a request along by reference; access/invoke_request.h defines it.
struct InvokeRequest;

}  // namespace quarvex::access
