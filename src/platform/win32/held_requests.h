#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <vector>

#include "platform/win32/com_callback.h"

namespace quarvex::platform::win32 {

// Web resource requests the shell leaves unanswered, such as a call with the wrong invoke key. A
// deferral completed without a response would let the engine send the request, body and headers,
// on to the network; held here instead, each stays open until the web view has closed and this
// holder goes with it.
class HeldRequests {
 public:
  void hold(ComPtr<ICoreWebView2Deferral> deferral,
            ComPtr<ICoreWebView2WebResourceRequestedEventArgs> requested) {
    held_.push_back({std::move(deferral), std::move(requested)});
  }

 private:
  struct Held {
    ComPtr<ICoreWebView2Deferral> deferral;
    ComPtr<ICoreWebView2WebResourceRequestedEventArgs> requested;
  };
  std::vector<Held> held_;
};

}  // namespace quarvex::platform::win32
