#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include <memory>

#include "bridge/ipc_protocol.h"
#include "platform/win32/com_callback.h"
#include "platform/win32/dropped_requests.h"
#include "platform/win32/event_loop.h"

namespace quarvex::platform::win32 {

// One web resource request of the engine, held open with a deferral until the shell answers it.
// The answer reaches the engine on the main thread, whichever thread gives it; a request whose
// answer is dropped is ended by `dropped`, or left alone once that has gone with its web view.
class ResourceReply : public std::enable_shared_from_this<ResourceReply> {
 public:
  // None when the engine gives no deferral.
  static std::shared_ptr<ResourceReply> defer(ICoreWebView2WebResourceRequestedEventArgs* requested,
                                              ComPtr<ICoreWebView2Environment> environment,
                                              std::weak_ptr<DroppedRequests> dropped,
                                              EventLoop& loop);
  ~ResourceReply();
  ResourceReply(const ResourceReply&) = delete;
  ResourceReply& operator=(const ResourceReply&) = delete;

  void answer(access::HttpResponse response);
  // Answers through this reply; dropping every copy unanswered drops the answer.
  bridge::HttpResponder responder();

 private:
  ResourceReply(ComPtr<ICoreWebView2WebResourceRequestedEventArgs> requested,
                ComPtr<ICoreWebView2Deferral> deferral,
                ComPtr<ICoreWebView2Environment> environment,
                std::weak_ptr<DroppedRequests> dropped, EventLoop& loop);

  // A response the engine does not take leaves the request to the destructor.
  void finish(const access::HttpResponse& response);

  ComPtr<ICoreWebView2WebResourceRequestedEventArgs> requested_;
  ComPtr<ICoreWebView2Deferral> deferral_;
  ComPtr<ICoreWebView2Environment> environment_;
  std::weak_ptr<DroppedRequests> dropped_;
  EventLoop& loop_;
};

// Answers `requested` while its event is still being raised, for a request the engine gave no
// deferral for: left without a response it would go on to the network. A response the engine does
// not take is written to standard error.
void answer_at_once(ICoreWebView2WebResourceRequestedEventArgs* requested,
                    ICoreWebView2Environment* environment, const access::HttpResponse& response);

}  // namespace quarvex::platform::win32
