/*
 * Hosts one WebKitGTK view inside a native window and links it to the core. The constructor builds
 * the web context first, then the view, then the optional page bridge, and last puts the view into
 * the window. Settings, handlers, file drops and the first address follow through separate calls.
 * Signals from the view go to static handlers, which pass page events to the observer through
 * guard and turn its answers into what WebKit expects. The view may be destroyed before this
 * object, so view_ is cleared when that happens.
 */
#include "platform/gtk/gtk_native_webview.h"

#include <cmath>

#include "platform/gtk/appearance.h"
#include "platform/gtk/local_content.h"

namespace quarvex::platform::gtk {
namespace {

// Returns a new context that the caller must unref. A private environment wins over a data folder,
// so nothing is pointed at the folder even if one is given. Otherwise a folder such as /data/app
// holds the site data itself, its cache in /data/app/cache and its cookies in
// /data/app/cookies.sqlite.
WebKitWebContext* web_context(const window::EngineEnvironment& environment) {
  if (environment.in_private) return webkit_web_context_new_ephemeral();
  if (!environment.user_data_folder) return webkit_web_context_new();
  const std::filesystem::path& folder = *environment.user_data_folder;
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", folder.c_str(), "base-cache-directory",
                                      (folder / "cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // Cookies stay in memory unless told where to persist.
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context),
                                               (folder / "cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return context;
}

// Maps 0 to 255 onto GDK's 0.0 to 1.0, so 51 becomes 0.2. The divisor is floating-point because an
// integer one would cut everything below 255 to 0.
GdkRGBA to_rgba(const app::Color& color) {
  return {color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
}

// Takes the address of the view_ member, not the object, so that it can clear the pointer once the
// widget is destroyed.
void forget_view(GtkWidget*, gpointer view) { *static_cast<GtkWidget**>(view) = nullptr; }

}  // namespace

GtkNativeWebView::GtkNativeWebView(GtkNativeWindow& window, const port::WebViewRequest& request,
                                   port::WebViewObserver& observer)
    : window_(window), observer_(observer) {
  WebKitWebContext* context = web_context(request.environment);
  // Local content and languages are set on the context before a view exists, so they are in place
  // before the first load.
  if (request.local_content != nullptr) serve_local_content(context, *request.local_content);
  const char* languages[] = {request.environment.language.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  view_ = webkit_web_view_new_with_context(context);
  // The view keeps its own reference to the context, so the one from web_context can go.
  g_object_unref(context);
  g_signal_connect(view_, "destroy", G_CALLBACK(forget_view), &view_);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  if (request.attach_bridge) {
    bridge_ = std::make_unique<GtkPageBridge>(window_.platform(), WEBKIT_WEB_VIEW(view_),
                                              request.label, request.attach_bridge);
  }
  // The new view's reference is floating; the container takes it over and owns the widget from
  // here on, so destroying the window destroys the view too.
  gtk_container_add(GTK_CONTAINER(window_.widget()), view_);
}

GtkNativeWebView::~GtkNativeWebView() {
  // Both helpers work on the view, so they go before it is destroyed. GtkFileDrop holds its own
  // reference and can disconnect its handlers even if the widget was already destroyed.
  file_drop_.reset();
  bridge_.reset();
  if (view_ == nullptr) return;
  // Handlers are matched by their data pointer, and the destroy handler was connected with &view_,
  // so it takes a second call. Disconnecting first keeps signals raised by the destruction from
  // reaching this half-destroyed object.
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(view_, &view_);
  gtk_widget_destroy(view_);
}

// WebKitGTK has no status bar or swipe navigation and zooms only when asked; drag regions are
// the page script's, which asks the window to move. Those settings are skipped.
util::Status GtkNativeWebView::apply(const window::WebViewSetting& setting) {
  // The settings object belongs to the view and is not unreferenced here. Each case reads the one
  // type its setting carries; std::get throws if the value holds another.
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view_));
  switch (setting.setting) {
    case window::EngineSetting::kPreferredColorScheme:
      // The theme goes through the GtkSettings of the view's screen, which other widgets on that
      // screen share, not through the view's WebKit settings.
      show_pages_in_theme(gtk_widget_get_settings(view_), std::get<app::Theme>(setting.value));
      break;
    case window::EngineSetting::kDevTools:
      webkit_settings_set_enable_developer_extras(settings, std::get<bool>(setting.value));
      break;
    case window::EngineSetting::kScript:
      webkit_settings_set_enable_javascript(settings, std::get<bool>(setting.value));
      break;
    case window::EngineSetting::kUserAgent:
      webkit_settings_set_user_agent(settings, std::get<std::string>(setting.value).c_str());
      break;
    case window::EngineSetting::kDefaultBackgroundColor: {
      const GdkRGBA rgba = to_rgba(std::get<app::Color>(setting.value));
      webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view_), &rgba);
      break;
    }
    // A setting with no counterpart here still counts as success, so callers can apply one list of
    // settings without special cases.
    default:
      break;
  }
  return util::success();
}

// Call this once per group: a second call would connect the handlers again and report each event
// twice. Any group other than kPageActions gets the fullscreen and focus handlers.
util::Status GtkNativeWebView::install_handlers(port::HandlerGroup group) {
  if (group == port::HandlerGroup::kPageActions) {
    g_signal_connect(view_, "close", G_CALLBACK(on_close), this);
    g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  } else {
    g_signal_connect(view_, "enter-fullscreen", G_CALLBACK(on_enter_fullscreen), this);
    g_signal_connect(view_, "leave-fullscreen", G_CALLBACK(on_leave_fullscreen), this);
    g_signal_connect(view_, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(view_, "focus-out-event", G_CALLBACK(on_focus_out), this);
  }
  return util::success();
}

// Success means only that the load was requested; its progress arrives later through
// on_load_changed.
util::Status GtkNativeWebView::navigate(const std::string& address) {
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), address.c_str());
  return util::success();
}

util::Status GtkNativeWebView::show() {
  gtk_widget_show(view_);
  return util::success();
}

void GtkNativeWebView::focus() { gtk_widget_grab_focus(view_); }

// Until this is called, WebKit handles drags over the view itself.
util::Status GtkNativeWebView::take_over_file_drops() {
  file_drop_ = std::make_unique<GtkFileDrop>(window_.platform(), view_, observer_);
  return util::success();
}

// The page's drag regions ask the window to move only after the press has reached the page.
gboolean GtkNativeWebView::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  static_cast<GtkNativeWebView*>(self)->window_.remember_press(*event);
  return FALSE;
}

// Only passes the page's wish on; the view is not destroyed here.
void GtkNativeWebView::on_close(WebKitWebView*, gpointer self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  webview->guard([webview] { webview->observer_.on_page_close_requested(); });
}

// Whatever the page asked for was already put to the core by the new-window decision; the engine
// opens no window of its own, so window.open() gives the page null.
GtkWidget* GtkNativeWebView::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

void GtkNativeWebView::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  // Redirects and commits are not reported, so the observer hears of the start and the finish
  // only.
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) return;
  auto* webview = static_cast<GtkNativeWebView*>(self);
  const window::PageLoad::Stage stage = event == WEBKIT_LOAD_STARTED
                                            ? window::PageLoad::Stage::kStarted
                                            : window::PageLoad::Stage::kFinished;
  const char* uri = webkit_web_view_get_uri(view);
  // Copied because the engine's string may change if the observer starts another load; a view with
  // no address yet gives an empty one.
  const std::string url = uri == nullptr ? "" : uri;
  webview->guard([&] { webview->observer_.on_page_load(stage, url); });
}

gboolean GtkNativeWebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
  // A response decision is of another class, for which the cast below would be wrong. FALSE leaves
  // it to WebKit's default handling.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* webview = static_cast<GtkNativeWebView*>(self);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  bool go_ahead = true;
  // The two answers have opposite senses: true from on_new_window_requested stops WebKit's own
  // handling, while true from on_navigation_starting lets the load go on. If no answer is
  // assigned, go_ahead stays true.
  webview->guard([&] {
    go_ahead = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
                   ? !webview->observer_.on_new_window_requested(url)
                   : webview->observer_.on_navigation_starting(url);
  });
  if (go_ahead) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // TRUE claims the decision, which is why it has been used or ignored by this point on either
  // path.
  return TRUE;
}

// The shell takes the window fullscreen itself; WebKit is told the request was handled.
gboolean GtkNativeWebView::on_enter_fullscreen(WebKitWebView*, gpointer self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  webview->guard([webview] { webview->observer_.on_fullscreen_element_changed(true); });
  return TRUE;
}

gboolean GtkNativeWebView::on_leave_fullscreen(WebKitWebView*, gpointer self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  webview->guard([webview] { webview->observer_.on_fullscreen_element_changed(false); });
  return TRUE;
}

gboolean GtkNativeWebView::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  webview->guard([webview] { webview->observer_.on_webview_focus_changed(true); });
  // FALSE lets the widget's own focus handling run as well; the observer is merely told.
  return FALSE;
}

gboolean GtkNativeWebView::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  auto* webview = static_cast<GtkNativeWebView*>(self);
  webview->guard([webview] { webview->observer_.on_webview_focus_changed(false); });
  return FALSE;
}

}  // namespace quarvex::platform::gtk
