/*
 * Answers a request with a bare 403 and then completes its deferral.
 */
#include "platform/win32/dropped_requests.h"

#include "access/http_message.h"
#include "platform/win32/web_resource.h"

namespace quarvex::platform::win32 {

void DroppedRequests::fail(ICoreWebView2Deferral* deferral,
                           ICoreWebView2WebResourceRequestedEventArgs* requested,
                           ICoreWebView2Environment* environment) const {
  auto made = make_response(environment, access::HttpResponse{.status = 403});
  // Completing is the last step and happens only once the response is set, since completion
  // without one would release the request to the network.
  if (!made || FAILED(requested->put_Response(made.value().Get()))) return;
  deferral->Complete();
}

}  // namespace quarvex::platform::win32
