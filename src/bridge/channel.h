#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "bridge/channel_data_queue.h"
#include "bridge/web_view_target.h"
#include "util/result.h"

namespace quarvex::bridge {

inline constexpr std::string_view kChannelIdHeader = "Shell-Channel-Id";
// Bodies below these sizes are evaluated into the page; larger ones wait in the queue.
inline constexpr size_t kDirectJsonLimit = 8192;
inline constexpr size_t kDirectRawLimit = 1024;

// Hands one reply to the page's callback `callback_id` as the bare value; a large body is
// fetched by the page through the queue.
void send_unindexed(const WebViewEvaluator& page, ChannelDataQueue& queue, uint32_t callback_id,
                    ChannelData data);

// A stream of messages to one page function, each carrying its index; dropping the channel
// sends the end message.
class IndexedChannel {
 public:
  IndexedChannel(WebViewEvaluator page, ChannelDataQueue& queue, uint32_t callback_id)
      : page_(std::move(page)), queue_(queue), callback_id_(callback_id) {}
  IndexedChannel(const IndexedChannel&) = delete;
  IndexedChannel& operator=(const IndexedChannel&) = delete;
  ~IndexedChannel();

  // Never waits for the page; callable from any thread.
  void send(ChannelData data);

  uint32_t callback_id() const { return callback_id_; }

 private:
  WebViewEvaluator page_;
  ChannelDataQueue& queue_;
  const uint32_t callback_id_;
  std::atomic<uint32_t> next_index_{0};
};

// The callback id of a channel reference, "__CHANNEL__:<id>".
util::Result<uint32_t> parse_channel_reference(std::string_view text);

// Opens the indexed channel that the argument `name` of `command` refers to, bound to the
// calling web view.
util::Result<std::unique_ptr<IndexedChannel>> open_channel_argument(const nlohmann::json& arguments,
                                                                    std::string_view name,
                                                                    std::string_view command,
                                                                    WebViewEvaluator page,
                                                                    ChannelDataQueue& queue);

}  // namespace quarvex::bridge
