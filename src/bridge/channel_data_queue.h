#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "access/invoke_success.h"
#include "util/result.h"

namespace quarvex::bridge {

// A body too large to be evaluated into a page, waiting for the page to fetch it.
using ChannelData = std::variant<access::InvokeSuccess, access::InvokeRawSuccess>;

// Which document of which web view a body waits for.
struct ChannelDataOwner {
  std::string_view webview_label;
  std::string_view document_token;
};

// The process-wide queue of channel bodies, keyed by data id.
class ChannelDataQueue {
 public:
  // Parks `data` for the owner's document and returns its data id.
  uint32_t push(ChannelDataOwner owner, ChannelData data);

  // Removes and returns the body, but only for the document of the web view it was queued for:
  // any other web view or document could otherwise read a body by guessing ids, or by asking
  // before the shell heard that the owner went, and gets "data not found" like a stale id.
  util::Result<ChannelData> take(uint32_t data_id, ChannelDataOwner asking);

  // Drops every body waiting for the web view: its document is gone, and the next one must not
  // read what was meant for its predecessor.
  void drop(std::string_view webview_label);

 private:
  struct Entry {
    std::string webview_label;
    std::string document_token;
    ChannelData data;
  };

  std::atomic<uint32_t> next_id_{0};
  std::mutex mutex_;
  std::map<uint32_t, Entry> entries_;
};

}  // namespace quarvex::bridge
