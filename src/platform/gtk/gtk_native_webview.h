/*
 * Holds the web view widget that fills a GtkNativeWindow and reports to a WebViewObserver. The
 * static members have the C signatures that GTK and WebKit signals call, and get the object back
 * from their last argument, `self`. Window and observer are kept as references, so both must
 * outlive this object. GtkPlatform::create_webview() builds it only while the window's widget
 * still exists.
 */
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "platform/gtk/gtk_file_drop.h"
#include "platform/gtk/gtk_native_window.h"
#include "platform/gtk/gtk_page_bridge.h"

namespace quarvex::platform::gtk {

// A WebKitGTK web view filling a GTK window; the window's container lays it out, so it needs no
// bounds of its own.
class GtkNativeWebView : public port::NativeWebView {
 public:
  GtkNativeWebView(GtkNativeWindow& window, const port::WebViewRequest& request,
                   port::WebViewObserver& observer);
  ~GtkNativeWebView() override;

  util::Status apply(const window::WebViewSetting& setting) override;
  util::Status install_handlers(port::HandlerGroup group) override;
  util::Status navigate(const std::string& address) override;
  util::Status show() override;
  void focus() override;
  util::Status take_over_file_drops() override;
  void set_bounds(window::PhysicalSize) override {}
  void notify_parent_moved() override {}

 private:
  static gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static void on_close(WebKitWebView* view, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_enter_fullscreen(WebKitWebView* view, gpointer self);
  static gboolean on_leave_fullscreen(WebKitWebView* view, gpointer self);
  static gboolean on_focus_in(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_focus_out(GtkWidget* widget, GdkEvent* event, gpointer self);
  // Goes through the window's platform, so an exception is stored there and ends the main loop
  // rather than unwinding through C frames; after one failure, later callbacks are skipped.
  void guard(const std::function<void()>& callback) { window_.platform().guard(callback); }

  GtkNativeWindow& window_;
  port::WebViewObserver& observer_;
  GtkWidget* view_ = nullptr;
  // Members are destroyed in reverse order, so file_drop_ goes before bridge_ unless one is reset
  // earlier.
  std::unique_ptr<GtkPageBridge> bridge_;
  std::unique_ptr<GtkFileDrop> file_drop_;
};

}  // namespace quarvex::platform::gtk
