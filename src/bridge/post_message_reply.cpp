/*
 * Delivers the outcome of a call by visiting the response, with one overload for each kind.
 * Failures run the error callback with the value written into the script; successes do the same
 * with the success callback or, where the page can fetch, may go through `send_unindexed` and the
 * queue.
 */
#include "bridge/post_message_reply.h"

#include "bridge/channel.h"
#include "bridge/reply_scripts.h"
#include "util/json_text.h"

namespace quarvex::bridge {
namespace {

// Holds references only, so it must not outlive the `reply_by_script` call that builds it.
class ScriptReply {
 public:
  ScriptReply(const WebViewEvaluator& page, ChannelDataQueue& queue,
              const PostMessageReplyTarget& target)
      : page_(page), queue_(queue), target_(target) {}

  void operator()(access::InvokeFailure& failure) const {
    const std::string json = util::to_ascii_json_text(failure.value);
    run(target_.error_callback, json);
  }

  void operator()(access::InvokeRawSuccess& raw) const {
    if (can_fetch()) {
      send_unindexed(page_, queue_, target_.success_callback, std::move(raw));
    } else {
      run(target_.success_callback, json_byte_array(raw.bytes));
    }
  }

  void operator()(access::InvokeSuccess& success) const {
    // The first character decides: `{"a":1}` may take the channel, while `42` or `"text"` is
    // always written into the script.
    const bool object_or_array = success.json.starts_with('{') || success.json.starts_with('[');
    if (object_or_array && can_fetch()) {
      send_unindexed(page_, queue_, target_.success_callback, std::move(success));
    } else {
      run(target_.success_callback, success.json);
    }
  }

 private:
  // Both flags must be clear; either one forces the value inline, whatever its size.
  bool can_fetch() const {
    return !target_.custom_protocol_ipc_blocked && !target_.is_channel_fetch;
  }

  void run(uint32_t callback, std::string_view json) const {
    page_.evaluate(run_callback_script(callback, callback_argument(json)));
  }

  const WebViewEvaluator& page_;
  ChannelDataQueue& queue_;
  const PostMessageReplyTarget& target_;
};

}  // namespace

void reply_by_script(const WebViewEvaluator& page, ChannelDataQueue& queue,
                     const PostMessageReplyTarget& target, access::InvokeResponse response) {
  std::visit(ScriptReply(page, queue, target), response);
}

}  // namespace quarvex::bridge
