#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <optional>

namespace quarvex::platform {

// Reloads the page of a web view whose page process crashed; WebKitGTK leaves such a view blank,
// with nothing a user could do to bring the page back. A process that crashes again soon after
// such a reload is left dead, so that a page that always crashes cannot keep the shell reloading.
class GtkCrashReload {
 public:
  explicit GtkCrashReload(WebKitWebView* view);
  ~GtkCrashReload();

  GtkCrashReload(const GtkCrashReload&) = delete;
  GtkCrashReload& operator=(const GtkCrashReload&) = delete;

 private:
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);

  WebKitWebView* view_;
  std::optional<std::chrono::steady_clock::time_point> last_reload_;
};

}  // namespace quarvex::platform
