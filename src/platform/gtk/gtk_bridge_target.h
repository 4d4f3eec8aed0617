#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/web_view_target.h"
#include "platform/gtk/gtk_platform.h"

namespace quarvex::platform::gtk {

// The bridge's hold on one WebKit web view. WebKit still reports on scripts of a view that is
// gone, so the target follows the view itself: it lets go of the view when the view is destroyed,
// and takes the page as gone from the death of its page process until the next document commits.
class GtkBridgeTarget : public bridge::WebViewTarget,
                        public std::enable_shared_from_this<GtkBridgeTarget> {
 public:
  GtkBridgeTarget(GtkPlatform& platform, WebKitWebView* view, std::string label);
  ~GtkBridgeTarget() override;

  GtkBridgeTarget(const GtkBridgeTarget&) = delete;
  GtkBridgeTarget& operator=(const GtkBridgeTarget&) = delete;

  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return label_; }
  bool is_alive() const override { return view_ != nullptr && page_process_running_; }
  void evaluate_script(const std::string& script, bridge::ScriptCompletion on_done) override;
  // Lets go of the view for good.
  void forget_view();

 private:
  struct PendingScript;

  static void on_destroy(WebKitWebView* view, gpointer self);
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_script_finished(GObject* view, GAsyncResult* result, gpointer pending);
  bool ran_in_same_page(uint64_t page_process) const;

  GtkPlatform& platform_;
  WebKitWebView* view_;
  std::string label_;
  bool page_process_running_ = true;
  // Counts the page processes that died, so that an outcome can tell which process it came from.
  uint64_t page_process_deaths_ = 0;
};

}  // namespace quarvex::platform::gtk
