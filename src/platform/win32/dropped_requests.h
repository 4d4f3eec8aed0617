#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include "platform/win32/com_callback.h"

namespace quarvex::platform::win32 {

// Ends the web resource requests that the shell leaves unanswered, such as a call with the wrong
// invoke key, for as long as their web view lives. A deferral completed without a response would
// let the engine send the request, body and headers, on to the network; kept open, it would keep
// the request and its body until the web view closes, and a page could pile up as many as it
// liked. Each gets a response that grants the page nothing instead: no access-control header, so
// the page's fetch fails as on a network error, and the engine lets go of the request at once.
class DroppedRequests {
 public:
  // Main thread.
  void fail(ICoreWebView2Deferral* deferral, ICoreWebView2WebResourceRequestedEventArgs* requested,
            ICoreWebView2Environment* environment) const;
};

}  // namespace quarvex::platform::win32
