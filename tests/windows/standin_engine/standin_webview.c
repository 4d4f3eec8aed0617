/* The web view, its settings and its profile. */
#include <stdio.h>
#include <string.h>

#include "standin.h"

Handlers handlers;
ICoreWebView2* the_webview;

static Object webview;
static ICoreWebView2_13Vtbl webview_table;
static const IID* const webview_interfaces[] = {&IID_ICoreWebView2,    &IID_ICoreWebView2_2,
                                                &IID_ICoreWebView2_3,  &IID_ICoreWebView2_4,
                                                &IID_ICoreWebView2_5,  &IID_ICoreWebView2_6,
                                                &IID_ICoreWebView2_7,  &IID_ICoreWebView2_8,
                                                &IID_ICoreWebView2_9,  &IID_ICoreWebView2_10,
                                                &IID_ICoreWebView2_11, &IID_ICoreWebView2_12,
                                                &IID_ICoreWebView2_13, NULL};

static wchar_t* source;
static BOOL fullscreen_element;
static char invoke_key[64];

void webview_set_source(const wchar_t* uri) {
  free(source);
  source = _wcsdup(uri);
}

BOOL webview_contains_fullscreen_element(void) { return fullscreen_element; }
void webview_set_fullscreen_element(BOOL contains) { fullscreen_element = contains; }
const char* webview_invoke_key(void) { return invoke_key; }

/* ---- settings ---- */

static Object settings;
static ICoreWebView2Settings9Vtbl settings_table;
static const IID* const settings_interfaces[] = {
    &IID_ICoreWebView2Settings,  &IID_ICoreWebView2Settings2,
    &IID_ICoreWebView2Settings3, &IID_ICoreWebView2Settings4,
    &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6,
    &IID_ICoreWebView2Settings7, &IID_ICoreWebView2Settings8,
    &IID_ICoreWebView2Settings9, NULL};

#define FLAG_SETTING(name)                                                                \
  static HRESULT STDMETHODCALLTYPE put_##name(ICoreWebView2Settings9* self, BOOL value) { \
    (void)self;                                                                           \
    say("setting " #name " %d", value);                                                   \
    return S_OK;                                                                          \
  }
FLAG_SETTING(IsStatusBarEnabled)
FLAG_SETTING(AreDefaultContextMenusEnabled)
FLAG_SETTING(IsZoomControlEnabled)
FLAG_SETTING(AreDevToolsEnabled)
FLAG_SETTING(IsScriptEnabled)
FLAG_SETTING(IsPinchZoomEnabled)
FLAG_SETTING(IsSwipeNavigationEnabled)
FLAG_SETTING(IsNonClientRegionSupportEnabled)

static HRESULT STDMETHODCALLTYPE put_user_agent(ICoreWebView2Settings9* self, LPCWSTR value) {
  (void)self;
  char* agent = narrow(value);
  say("setting UserAgent %s", agent);
  free(agent);
  return S_OK;
}

/* ---- profile ---- */

static Object profile;
static ICoreWebView2ProfileVtbl profile_table;
static const IID* const profile_interfaces[] = {&IID_ICoreWebView2Profile, NULL};

static HRESULT STDMETHODCALLTYPE put_color_scheme(ICoreWebView2Profile* self,
                                                  COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) {
  (void)self;
  say("profile preferred color scheme %d", scheme);
  return S_OK;
}

/* ---- web view ---- */

static HRESULT STDMETHODCALLTYPE get_settings(ICoreWebView2_13* self, ICoreWebView2Settings** out) {
  (void)self;
  *out = (ICoreWebView2Settings*)&settings;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_profile(ICoreWebView2_13* self, ICoreWebView2Profile** out) {
  (void)self;
  *out = (ICoreWebView2Profile*)&profile;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_source(ICoreWebView2_13* self, LPWSTR* uri) {
  (void)self;
  *uri = com_copy(source != NULL ? source : L"about:blank");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE navigate(ICoreWebView2_13* self, LPCWSTR uri) {
  (void)self;
  char* address = narrow(uri);
  say("navigate %s", address);
  free(address);
  page_play(uri);
  return S_OK;
}

/* The send script holds the key as `const invokeKey = "<key>";`. */
static void remember_invoke_key(const char* script) {
  const char* marker = "const invokeKey = \"";
  const char* found = strstr(script, marker);
  if (found == NULL) return;
  found += strlen(marker);
  const char* end = strchr(found, '"');
  if (end == NULL || (size_t)(end - found) >= sizeof invoke_key) return;
  memcpy(invoke_key, found, (size_t)(end - found));
  invoke_key[end - found] = '\0';
}

static HRESULT STDMETHODCALLTYPE
add_script(ICoreWebView2_13* self, LPCWSTR script,
           ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  (void)self, (void)handler;
  char* text = narrow(script);
  remember_invoke_key(text);
  say("document script of %zu bytes", strlen(text));
  free(text);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE execute_script(ICoreWebView2_13* self, LPCWSTR script,
                                                ICoreWebView2ExecuteScriptCompletedHandler* done) {
  (void)self;
  char* text = narrow(script);
  say("execute script %s", text);
  free(text);
  if (done != NULL) ICoreWebView2ExecuteScriptCompletedHandler_Invoke(done, S_OK, L"null");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE add_filter(ICoreWebView2_13* self, LPCWSTR uri,
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  (void)self;
  char* filter = narrow(uri);
  say("web resource filter %s context %d", filter, context);
  free(filter);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_fullscreen(ICoreWebView2_13* self, BOOL* contains) {
  (void)self;
  *contains = fullscreen_element;
  return S_OK;
}

#define EVENT(name, member, Handler)                                                    \
  static HRESULT STDMETHODCALLTYPE add_##name(ICoreWebView2_13* self, Handler* handler, \
                                              EventRegistrationToken* token) {          \
    (void)self;                                                                         \
    return handler_add(&handlers.member, handler, token);                               \
  }                                                                                     \
  static HRESULT STDMETHODCALLTYPE remove_##name(ICoreWebView2_13* self,                \
                                                 EventRegistrationToken token) {        \
    (void)self;                                                                         \
    handler_remove(&handlers.member, token);                                            \
    return S_OK;                                                                        \
  }
EVENT(WebMessageReceived, web_message, ICoreWebView2WebMessageReceivedEventHandler)
EVENT(WebResourceRequested, resource, ICoreWebView2WebResourceRequestedEventHandler)
EVENT(WindowCloseRequested, close, ICoreWebView2WindowCloseRequestedEventHandler)
EVENT(ContentLoading, content_loading, ICoreWebView2ContentLoadingEventHandler)
EVENT(NavigationCompleted, navigation_completed, ICoreWebView2NavigationCompletedEventHandler)
EVENT(NavigationStarting, navigation_starting, ICoreWebView2NavigationStartingEventHandler)
EVENT(NewWindowRequested, new_window, ICoreWebView2NewWindowRequestedEventHandler)
EVENT(ContainsFullScreenElementChanged, fullscreen,
      ICoreWebView2ContainsFullScreenElementChangedEventHandler)

static HRESULT STDMETHODCALLTYPE add_process_failed(ICoreWebView2_13* self,
                                                    ICoreWebView2ProcessFailedEventHandler* handler,
                                                    EventRegistrationToken* token) {
  (void)self, (void)handler;
  token->value = 1;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE remove_process_failed(ICoreWebView2_13* self,
                                                       EventRegistrationToken token) {
  (void)self, (void)token;
  return S_OK;
}

#define HOOK(name)                       \
  webview_table.add_##name = add_##name; \
  webview_table.remove_##name = remove_##name;

ICoreWebView2* webview_create(void) {
  table_init(&settings_table, sizeof settings_table);
  settings_table.put_IsStatusBarEnabled = put_IsStatusBarEnabled;
  settings_table.put_AreDefaultContextMenusEnabled = put_AreDefaultContextMenusEnabled;
  settings_table.put_IsZoomControlEnabled = put_IsZoomControlEnabled;
  settings_table.put_AreDevToolsEnabled = put_AreDevToolsEnabled;
  settings_table.put_IsScriptEnabled = put_IsScriptEnabled;
  settings_table.put_UserAgent = put_user_agent;
  settings_table.put_IsPinchZoomEnabled = put_IsPinchZoomEnabled;
  settings_table.put_IsSwipeNavigationEnabled = put_IsSwipeNavigationEnabled;
  settings_table.put_IsNonClientRegionSupportEnabled = put_IsNonClientRegionSupportEnabled;
  object_init(&settings, &settings_table, settings_interfaces);

  table_init(&profile_table, sizeof profile_table);
  profile_table.put_PreferredColorScheme = put_color_scheme;
  object_init(&profile, &profile_table, profile_interfaces);

  table_init(&webview_table, sizeof webview_table);
  webview_table.get_Settings = get_settings;
  webview_table.get_Profile = get_profile;
  webview_table.get_Source = get_source;
  webview_table.Navigate = navigate;
  webview_table.AddScriptToExecuteOnDocumentCreated = add_script;
  webview_table.ExecuteScript = execute_script;
  webview_table.AddWebResourceRequestedFilter = add_filter;
  webview_table.get_ContainsFullScreenElement = get_fullscreen;
  HOOK(WebMessageReceived)
  HOOK(WebResourceRequested)
  HOOK(WindowCloseRequested)
  HOOK(ContentLoading)
  HOOK(NavigationCompleted)
  HOOK(NavigationStarting)
  HOOK(NewWindowRequested)
  HOOK(ContainsFullScreenElementChanged)
  webview_table.add_ProcessFailed = add_process_failed;
  webview_table.remove_ProcessFailed = remove_process_failed;
  object_init(&webview, &webview_table, webview_interfaces);
  the_webview = (ICoreWebView2*)&webview;
  return the_webview;
}
