#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <string>
#include <vector>

#include "access/http_message.h"
#include "platform/win32/com_callback.h"
#include "util/result.h"

namespace quarvex::platform::win32 {

// What the engine asks of the shell's protocols, and what it gets back. `path` is still
// percent-encoded, without query or fragment. The body is left in the engine until
// read_request_body.
util::Result<access::HttpRequest> read_request(ICoreWebView2WebResourceRequest* request,
                                               const std::string& path);

// The body of a POST.
util::Result<std::vector<uint8_t>> read_request_body(ICoreWebView2WebResourceRequest* request);

util::Result<ComPtr<ICoreWebView2WebResourceResponse>> make_response(
    ICoreWebView2Environment* environment, const access::HttpResponse& response);

}  // namespace quarvex::platform::win32
