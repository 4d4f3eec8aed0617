/*
 * Answers the engine's resource requests, either later through a deferral or at once when there is
 * none. Answers and unanswered leftovers are both posted to the loop, so the engine's objects are
 * used there. A deferral_ that is still set marks an open request: finish clears it after
 * completing, and the destructor passes an open one to DroppedRequests.
 */
#include "platform/win32/resource_reply.h"

#include <iostream>

#include "platform/win32/web_resource.h"

namespace quarvex::platform::win32 {

std::shared_ptr<ResourceReply> ResourceReply::defer(
    ICoreWebView2WebResourceRequestedEventArgs* requested,
    ComPtr<ICoreWebView2Environment> environment, std::weak_ptr<DroppedRequests> dropped,
    EventLoop& loop) {
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(requested->GetDeferral(deferral.GetAddressOf())) || !deferral) return nullptr;
  return std::shared_ptr<ResourceReply>(new ResourceReply(
      requested, std::move(deferral), std::move(environment), std::move(dropped), loop));
}

ResourceReply::ResourceReply(ComPtr<ICoreWebView2WebResourceRequestedEventArgs> requested,
                             ComPtr<ICoreWebView2Deferral> deferral,
                             ComPtr<ICoreWebView2Environment> environment,
                             std::weak_ptr<DroppedRequests> dropped, EventLoop& loop)
    : requested_(std::move(requested)),
      deferral_(std::move(deferral)),
      environment_(std::move(environment)),
      dropped_(std::move(dropped)),
      loop_(loop) {}

// The last holder may be a command's thread: the engine's objects go back to the main thread.
ResourceReply::~ResourceReply() {
  // Empty once finish has completed the request and released the engine's pointers, so nothing is
  // left to hand over.
  if (!deferral_) return;
  // Moved rather than copied, so that this object keeps no reference to release on the destroying
  // thread.
  loop_.post([deferral = std::move(deferral_), requested = std::move(requested_),
              environment = std::move(environment_), dropped = dropped_] {
    if (auto alive = dropped.lock())
      alive->fail(deferral.Get(), requested.Get(), environment.Get());
  });
}

void ResourceReply::answer(access::HttpResponse response) {
  loop_.post(
      [self = shared_from_this(), response = std::move(response)] { self->finish(response); });
}

bridge::HttpResponder ResourceReply::responder() {
  return [self = shared_from_this()](access::HttpResponse response) {
    self->answer(std::move(response));
  };
}

void ResourceReply::finish(const access::HttpResponse& response) {
  // A second answer finds the deferral gone and is ignored.
  if (!deferral_) return;
  auto made = make_response(environment_.Get(), response);
  if (!made) {
    std::cerr << "web resource response not created: " << made.error().message << '\n';
    return;
  }
  // Completing comes after the response is in place. Returning early keeps deferral_ set, so the
  // destructor still ends the request.
  if (FAILED(requested_->put_Response(made.value().Get()))) return;
  deferral_->Complete();
  deferral_.Reset();
  requested_.Reset();
  environment_.Reset();
}

void answer_at_once(ICoreWebView2WebResourceRequestedEventArgs* requested,
                    ICoreWebView2Environment* environment, const access::HttpResponse& response) {
  auto made = make_response(environment, response);
  // Set directly rather than through the loop: with no deferral, the request is not held open
  // after its event.
  if (made && SUCCEEDED(requested->put_Response(made.value().Get()))) return;
  std::cerr << "a request to the shell got no answer and may reach the network: "
            << (made ? "the web engine refused the response" : made.error().message) << '\n';
}

}  // namespace quarvex::platform::win32
