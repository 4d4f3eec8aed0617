#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "bridge/page_bridge.h"
#include "platform/gtk/gtk_bridge_target.h"
#include "platform/gtk/gtk_crash_reload.h"
#include "platform/gtk/gtk_platform.h"

namespace quarvex::platform::gtk {

// The page bridge inside one WebKit web view: the document-start scripts, the `ipc` scheme of
// the view's web context and the "ipc" script message handler of the bridge's own script world.
// Installed before the view's first navigation; it keeps the view's object alive, not the view,
// tells the bridge when the document goes, and brings the page back after its process crashed.
class GtkPageBridge {
 public:
  GtkPageBridge(GtkPlatform& platform, WebKitWebView* view, const std::string& label,
                const port::BridgeAttacher& attach);
  ~GtkPageBridge();

  GtkPageBridge(const GtkPageBridge&) = delete;
  GtkPageBridge& operator=(const GtkPageBridge&) = delete;

 private:
  void install_scripts();
  void register_ipc_scheme();
  void register_message_handler();
  // A committed load replaces the document.
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  // The document dies with its page process, whether or not a reload brings the page back.
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);
  static void on_ipc_request(WebKitURISchemeRequest* request, gpointer endpoint);
  static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* envelope,
                                    WebKitScriptMessageReply* reply, gpointer self);

  GtkPlatform& platform_;
  WebKitWebView* view_;
  std::shared_ptr<GtkBridgeTarget> target_;
  // Shared with the scheme handler, which WebKit may keep beyond this object.
  std::shared_ptr<bridge::WebViewBridge> bridge_;
  GtkCrashReload crash_reload_;
};

}  // namespace quarvex::platform::gtk
