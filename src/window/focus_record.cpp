/*
 * Tracks one focused label under a lock: when focus passes from A to B, A's later loss returns
 * false and B stays recorded.
 */
#include "window/focus_record.h"

namespace quarvex::window {

bool FocusRecord::gained(std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  const bool window_gains = !focused_.has_value();
  focused_ = std::string(webview_label);
  return window_gains;
}

bool FocusRecord::lost(std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  if (focused_ && *focused_ != webview_label) return false;
  focused_.reset();
  return true;
}

}  // namespace quarvex::window
