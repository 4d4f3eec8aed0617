#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/win32/com_callback.h"
#include "platform/win32/com_text.h"

namespace quarvex::platform::win32 {

// Handlers added to engine objects, removed again when this object goes: after that the engine
// calls nothing of the owner's.
class EventRegistrations {
 public:
  EventRegistrations() = default;
  ~EventRegistrations() { clear(); }
  EventRegistrations(const EventRegistrations&) = delete;
  EventRegistrations& operator=(const EventRegistrations&) = delete;

  // Adds `function` as the `Handler` (whose IID is `id`) of `source` through `add`.
  template <typename Source, typename Handler, typename Function>
  util::Status listen(Source* source, HRESULT (Source::*add)(Handler*, EventRegistrationToken*),
                      HRESULT (Source::*remove)(EventRegistrationToken), const IID& id,
                      Function function) {
    EventRegistrationToken token{};
    ComPtr<Handler> handler = make_callback<Handler>(id, std::move(function));
    if (util::Status added = check((source->*add)(handler.Get(), &token)); !added) return added;
    removals_.push_back(
        [held = ComPtr<Source>(source), remove, token] { (held.Get()->*remove)(token); });
    return util::success();
  }

  void clear() {
    for (auto& remove : removals_) remove();
    removals_.clear();
  }

 private:
  std::vector<std::function<void()>> removals_;
};

}  // namespace quarvex::platform::win32
