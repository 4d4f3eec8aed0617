#pragma once

#include <cstdint>

#include "access/invoke_request.h"
#include "bridge/channel_data_queue.h"
#include "bridge/web_view_target.h"

namespace quarvex::bridge {

// Where the outcome of a post-message call goes, and what the page can still receive.
struct PostMessageReplyTarget {
  uint32_t success_callback = 0;
  uint32_t error_callback = 0;
  // The page's custom protocol is unusable, so nothing may make it fetch a channel body.
  bool custom_protocol_ipc_blocked = false;
  // A fetched channel body must not itself be parked in the queue again.
  bool is_channel_fetch = false;
};

// Answers a post-message call with scripts evaluated in the page: small values as runCallback
// calls, JSON objects, arrays and raw bytes through a channel without index when the page can
// fetch.
void reply_by_script(const WebViewEvaluator& page, ChannelDataQueue& queue,
                     const PostMessageReplyTarget& target, access::InvokeResponse response);

}  // namespace quarvex::bridge
