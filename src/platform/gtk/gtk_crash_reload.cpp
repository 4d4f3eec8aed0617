#include "platform/gtk/gtk_crash_reload.h"

#include <iostream>

namespace quarvex::platform::gtk {

GtkCrashReload::GtkCrashReload(WebKitWebView* view) : view_(WEBKIT_WEB_VIEW(g_object_ref(view))) {
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_process_terminated), this);
}

GtkCrashReload::~GtkCrashReload() {
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
}

// The shell never ends a page process itself; one ended through the API is left alone all the same.
void GtkCrashReload::on_process_terminated(WebKitWebView* view,
                                           WebKitWebProcessTerminationReason reason,
                                           gpointer self) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* reload = static_cast<GtkCrashReload*>(self);
  if (!reload->rule_.allows_reload(std::chrono::steady_clock::now())) {
    std::cerr << "page process crashed again soon after a reload; the page is not reloaded\n";
    return;
  }
  webkit_web_view_reload(view);
}

}  // namespace quarvex::platform::gtk
