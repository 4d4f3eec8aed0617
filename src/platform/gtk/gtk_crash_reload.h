#pragma once

#include <webkit2/webkit2.h>

#include "window/crash_reload_rule.h"

namespace quarvex::platform::gtk {

// Reloads the page of a web view whose page process crashed, as the rule allows.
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
  window::CrashReloadRule rule_;
};

}  // namespace quarvex::platform::gtk
