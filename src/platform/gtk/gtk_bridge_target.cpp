/*
 * Runs scripts in one web view and tells a waiting caller whether its script ran, even if the view
 * or its page process goes away meanwhile. Signals from the view keep is_alive() current: it needs
 * both a view and a running page process. evaluate_script answers false at once when that fails;
 * otherwise it notes the count of process deaths so far, and on_script_finished compares that
 * count later to judge an ambiguous error.
 */
#include "platform/gtk/gtk_bridge_target.h"

#include <utility>

namespace quarvex::platform::gtk {

// Travels through WebKit as the callback's data and is freed by on_script_finished. The target is
// held weakly, so a result may arrive after it is gone; the platform is a plain pointer and must
// outlive every pending script.
struct GtkBridgeTarget::PendingScript {
  GtkPlatform* platform;
  std::weak_ptr<GtkBridgeTarget> target;
  uint64_t page_process;
  bridge::ScriptCompletion on_done;
};

GtkBridgeTarget::GtkBridgeTarget(GtkPlatform& platform, WebKitWebView* view, std::string label)
    : platform_(platform), view_(view), label_(std::move(label)) {
  g_signal_connect(view_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_process_terminated), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

GtkBridgeTarget::~GtkBridgeTarget() { forget_view(); }

void GtkBridgeTarget::forget_view() {
  // The destroy signal and the destructor both come here, so the second call must find nothing
  // left to disconnect.
  if (view_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  view_ = nullptr;
}

void GtkBridgeTarget::evaluate_script(const std::string& script, bridge::ScriptCompletion on_done) {
  if (!is_alive()) {
    if (on_done) on_done(false);
    return;
  }
  const auto length = static_cast<gssize>(script.size());
  // With no completion nobody waits for the outcome, so WebKit gets no callback and nothing is
  // allocated.
  if (!on_done) {
    webkit_web_view_evaluate_javascript(view_, script.data(), length, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    return;
  }
  auto* pending =
      new PendingScript{&platform_, weak_from_this(), page_process_deaths_, std::move(on_done)};
  webkit_web_view_evaluate_javascript(view_, script.data(), length, nullptr, nullptr, nullptr,
                                      on_script_finished, pending);
}

void GtkBridgeTarget::on_destroy(WebKitWebView*, gpointer self) {
  static_cast<GtkBridgeTarget*>(self)->forget_view();
}

void GtkBridgeTarget::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                            gpointer self) {
  auto* target = static_cast<GtkBridgeTarget*>(self);
  target->page_process_running_ = false;
  ++target->page_process_deaths_;
}

// The first document of a new page process commits on its way up; nothing of it ran before.
void GtkBridgeTarget::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED)
    static_cast<GtkBridgeTarget*>(self)->page_process_running_ = true;
}

// WebKit reports a result that it cannot convert, and any script of a view or page process that
// is gone, with the same error; only the first ran.
void GtkBridgeTarget::on_script_finished(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  const std::shared_ptr<GtkBridgeTarget> target = pending->target.lock();
  // A script started at count 0 whose process then dies is judged at count 1 and reports false,
  // even if a new document has committed since and is_alive() holds again.
  const bool evaluated =
      error == nullptr ||
      (g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT) &&
       target && target->ran_in_same_page(pending->page_process));
  if (error != nullptr) g_error_free(error);
  pending->platform->guard([&] { pending->on_done(evaluated); });
}

bool GtkBridgeTarget::ran_in_same_page(uint64_t page_process) const {
  return is_alive() && page_process_deaths_ == page_process;
}

}  // namespace quarvex::platform::gtk
