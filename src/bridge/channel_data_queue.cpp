/*
 * Parks large bodies in a map under a mutex until the owning document collects them. An id is
 * drawn before the lock is taken, and a body leaves through take once or is discarded with its web
 * view.
 */
#include "bridge/channel_data_queue.h"

namespace quarvex::bridge {

uint32_t ChannelDataQueue::push(ChannelDataOwner owner, ChannelData data) {
  const uint32_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
  // The owner's views are copied into strings because the entry outlives this call.
  Entry entry{std::string(owner.webview_label), std::string(owner.document_token), std::move(data)};
  std::lock_guard lock(mutex_);
  entries_.insert_or_assign(id, std::move(entry));
  return id;
}

util::Result<ChannelData> ChannelDataQueue::take(uint32_t data_id, ChannelDataOwner asking) {
  std::unique_lock lock(mutex_);
  auto found = entries_.find(data_id);
  if (found == entries_.end() || found->second.webview_label != asking.webview_label ||
      found->second.document_token != asking.document_token) {
    return util::Error{"data not found"};
  }
  // Unlinking the node under the lock lets the body be moved out after unlocking, so a large one
  // does not hold up other threads.
  auto node = entries_.extract(found);
  lock.unlock();
  return std::move(node.mapped().data);
}

void ChannelDataQueue::drop(std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [webview_label](const auto& entry) {
    return entry.second.webview_label == webview_label;
  });
}

}  // namespace quarvex::bridge
