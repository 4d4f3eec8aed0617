/* The web view: the program's calls as the relay's commands, the relay's events as the web
 * view's events. */
#include <string.h>

#include "engine.h"

ICoreWebView2Settings* settings_create(void);
ICoreWebView2Profile* profile_create(void);

/* The sender passed to each event handler. It is null until webview_create has filled the table
   and initialised the object. */
ICoreWebView2* the_webview;

static Object webview;
static ICoreWebView2_22Vtbl webview_table;

static ICoreWebView2Settings* settings;
static ICoreWebView2Profile* profile;
static wchar_t* source;
static wchar_t* title;
/* The last state the relay reported, kept both for the getter and to tell a real change from a
   repeat. */
static BOOL fullscreen_element;
/* Set by webview_close and not cleared again. It stops most commands through webview_closed and
   all events through webview_event. */
static BOOL closed;
/* Raised by one at each navigationStarting event. The loading and completed events that follow
   read it unchanged, which is how a program matches the three. It is 0 before the first
   navigation. */
static UINT64 navigation_id;

/* One list per event: the generated add and remove methods change it and the on_ functions raise
   it. */
static struct {
  HandlerList web_message;
  HandlerList resource;
  HandlerList close;
  HandlerList content_loading;
  HandlerList navigation_completed;
  HandlerList navigation_starting;
  HandlerList new_window;
  HandlerList fullscreen;
  HandlerList title;
  HandlerList process_failed;
} handlers;

/* True both when the program closed the view and when the link is gone, so commands are refused in
   either case. */
BOOL webview_closed(void) { return closed || !link_is_open(); }

/* The flag is set before the command goes out, so a second call, even one made while the first is
   still sending, does nothing. */
void webview_close(void) {
  if (closed) return;
  closed = TRUE;
  link_call("close", NULL, NULL, "");
}

/* Takes over a heap string and frees the old one. The first call frees null, which does nothing. */
static void replace(wchar_t** text, wchar_t* value) {
  free(*text);
  *text = value;
}

/* ---- properties ---- */

static HRESULT STDMETHODCALLTYPE get_settings(ICoreWebView2_22* self, ICoreWebView2Settings** out) {
  (void)self;
  *out = settings;
  /* By COM rules a returned interface carries a reference for the caller, who releases it. Without
     this the program's Release would take away a reference that is not its own. */
  ICoreWebView2Settings_AddRef(settings);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_profile(ICoreWebView2_22* self, ICoreWebView2Profile** out) {
  (void)self;
  *out = profile;
  ICoreWebView2Profile_AddRef(profile);
  return S_OK;
}

/* Answers about:blank until a loading or source event has brought an address. The copy comes from
   the COM allocator because the program frees it with CoTaskMemFree. */
static HRESULT STDMETHODCALLTYPE get_source(ICoreWebView2_22* self, LPWSTR* uri) {
  (void)self;
  *uri = com_copy(source != NULL ? source : L"about:blank");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_title(ICoreWebView2_22* self, LPWSTR* out) {
  (void)self;
  *out = com_copy(title != NULL ? title : L"");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_fullscreen(ICoreWebView2_22* self, BOOL* contains) {
  (void)self;
  *contains = fullscreen_element;
  return S_OK;
}

/* ---- commands ---- */

static void navigated(void* context, BOOL ok, char** fields, int count) {
  (void)context;
  /* Only a failed reply that carries an error text is logged. The program learns about navigations
     from the events, not from this reply. */
  if (ok || count < 1) return;
  char* error = base64_text(fields[0]);
  say("navigation failed: %s", error);
  free(error);
}

/* A null address is reported as a bad argument even when the view is closed, because that check
   comes first. S_OK means that the command was handed to the link, not that the page has loaded. */
static HRESULT STDMETHODCALLTYPE navigate(ICoreWebView2_22* self, LPCWSTR uri) {
  (void)self;
  if (uri == NULL) return E_INVALIDARG;
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  char* address = wide_base64(uri);
  link_call("navigate", navigated, NULL, "%s", address);
  free(address);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE reload(ICoreWebView2_22* self) {
  (void)self;
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  link_call("reload", NULL, NULL, "");
  return S_OK;
}

/* Complete once Chromium has taken the script for every new document. */
static void script_added(void* context, BOOL ok, char** fields, int count) {
  /* The context is the handler itself, with the reference that add_script took. It is released
     once the handler has run. */
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler = context;
  /* The identifier is null on failure. It stays ours and is freed after Invoke, so a handler that
     wants to keep it has to copy it. */
  wchar_t* identifier = ok && count > 0 ? base64_wide(fields[0]) : NULL;
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_Invoke(
      handler, ok ? S_OK : E_FAIL, identifier);
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_Release(handler);
  free(identifier);
}

static HRESULT STDMETHODCALLTYPE
add_script(ICoreWebView2_22* self, LPCWSTR script,
           ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  (void)self;
  if (script == NULL) return E_INVALIDARG;
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  /* The reply comes later, and the program may release its handler as soon as this call returns.
     This reference keeps the handler alive until script_added releases it. */
  if (handler != NULL)
    ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_AddRef(handler);
  char* text = wide_base64(script);
  /* Without a handler no callback is registered, since script_added would call Invoke on null. */
  link_call("script", handler != NULL ? script_added : NULL, handler, "%s", text);
  free(text);
  return S_OK;
}

/* What a pending script needs when its reply comes. The two completed handlers have different
   Invoke signatures, so the flag tells script_done which type to cast back to. Allocated in
   execute and freed in script_done. */
typedef struct ScriptRun {
  IUnknown* handler;
  BOOL with_result;
} ScriptRun;

/* The reply holds the result as JSON text and the exception's text, empty when none. */
static void script_done(void* context, BOOL ok, char** fields, int count) {
  ScriptRun* run = context;
  /* A failed call still yields the JSON text null, so script_result gets a string in every case.
     The plain handler is given a null pointer on failure instead. */
  wchar_t* json = ok && count > 0 ? base64_wide(fields[0]) : wide("null");
  if (run->with_result) {
    /* A script that threw has a text in the second field: the call then reports S_OK, but the
       result object says it did not succeed. A reply without that field also counts as not
       succeeded. */
    BOOL succeeded = ok && count > 1 && fields[1][0] == '\0';
    /* The text goes into the result object here. Only the plain branch below frees it. */
    ICoreWebView2ExecuteScriptResult* result = script_result(succeeded, json);
    ICoreWebView2ExecuteScriptWithResultCompletedHandler_Invoke(
        (ICoreWebView2ExecuteScriptWithResultCompletedHandler*)run->handler, ok ? S_OK : E_FAIL,
        result);
    ICoreWebView2ExecuteScriptResult_Release(result);
  } else {
    ICoreWebView2ExecuteScriptCompletedHandler_Invoke(
        (ICoreWebView2ExecuteScriptCompletedHandler*)run->handler, ok ? S_OK : E_FAIL,
        ok ? json : NULL);
    free(json);
  }
  /* Balances the AddRef in execute. It has to come before the free, because the handler pointer
     lives in the run. */
  IUnknown_Release(run->handler);
  free(run);
}

/* Shared by both script methods. Without a handler no run is allocated and the script is still
   sent, with its reply ignored. The arguments are checked before anything is allocated, so the
   early returns have nothing to clean up. */
static HRESULT execute(LPCWSTR script, IUnknown* handler, BOOL with_result) {
  if (script == NULL) return E_INVALIDARG;
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  ScriptRun* run = NULL;
  if (handler != NULL) {
    run = malloc(sizeof *run);
    *run = (ScriptRun){handler, with_result};
    IUnknown_AddRef(handler);
  }
  char* text = wide_base64(script);
  link_call("execute", run != NULL ? script_done : NULL, run, "%s", text);
  free(text);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE execute_script(ICoreWebView2_22* self, LPCWSTR script,
                                                ICoreWebView2ExecuteScriptCompletedHandler* done) {
  (void)self;
  return execute(script, (IUnknown*)done, FALSE);
}

static HRESULT STDMETHODCALLTYPE
execute_with_result(ICoreWebView2_22* self, LPCWSTR script,
                    ICoreWebView2ExecuteScriptWithResultCompletedHandler* done) {
  (void)self;
  /* ExecuteScript accepts a missing handler, but this method refuses it: its whole purpose is the
     result. */
  if (done == NULL) return E_INVALIDARG;
  return execute(script, (IUnknown*)done, TRUE);
}

static HRESULT add_filter_text(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                               COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  if (uri == NULL) return E_INVALIDARG;
  char* filter = wide_base64(uri);
  /* Three fields separated by tabs: the address pattern in base64, then the two enums as decimal
     numbers. The kinds are printed unsigned because they are a bit mask whose "all" value has
     every bit set and would otherwise come out as -1. */
  link_call("filter", NULL, NULL, "%s\t%d\t%u", filter, (int)context, (unsigned)kinds);
  free(filter);
  return S_OK;
}

/* The old filter sees the requests of documents only, not those of service and shared workers. */
static HRESULT STDMETHODCALLTYPE add_filter(ICoreWebView2_22* self, LPCWSTR uri,
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  (void)self;
  return add_filter_text(uri, context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT);
}

static HRESULT STDMETHODCALLTYPE add_filter_with_kinds(
    ICoreWebView2_22* self, LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  (void)self;
  return add_filter_text(uri, context, kinds);
}

/* The text travels as UTF-8, unlike that of post_string, which sends its UTF-16 units. */
static HRESULT STDMETHODCALLTYPE post_json(ICoreWebView2_22* self, LPCWSTR json) {
  (void)self;
  if (json == NULL) return E_INVALIDARG;
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  char* text = wide_base64(json);
  link_call("postJson", NULL, NULL, "%s", text);
  free(text);
  return S_OK;
}

/* The length counts bytes without the terminator: "hi" is 4 bytes and goes out as "aABpAA==". */
static HRESULT STDMETHODCALLTYPE post_string(ICoreWebView2_22* self, LPCWSTR message) {
  (void)self;
  if (message == NULL) return E_INVALIDARG;
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  /* UTF-16 as it is: a lone surrogate reaches the page unchanged. */
  char* text = base64_encode(message, wcslen(message) * sizeof *message);
  link_call("postString", NULL, NULL, "%s", text);
  free(text);
  return S_OK;
}

/* ---- events ---- */

#define EVENT(name, member, Handler)                                                    \
  static HRESULT STDMETHODCALLTYPE add_##name(ICoreWebView2_22* self, Handler* handler, \
                                              EventRegistrationToken* token) {          \
    (void)self;                                                                         \
    return handler_add(&handlers.member, handler, token);                               \
  }                                                                                     \
  static HRESULT STDMETHODCALLTYPE remove_##name(ICoreWebView2_22* self,                \
                                                 EventRegistrationToken token) {        \
    (void)self;                                                                         \
    return handler_remove(&handlers.member, token);                                     \
  }
/* The first name has to match the add_ and remove_ slots of the table, since HOOK builds the slot
   names from it. The second picks the list in handlers. */
EVENT(WebMessageReceived, web_message, ICoreWebView2WebMessageReceivedEventHandler)
EVENT(WebResourceRequested, resource, ICoreWebView2WebResourceRequestedEventHandler)
EVENT(WindowCloseRequested, close, ICoreWebView2WindowCloseRequestedEventHandler)
EVENT(ContentLoading, content_loading, ICoreWebView2ContentLoadingEventHandler)
EVENT(NavigationCompleted, navigation_completed, ICoreWebView2NavigationCompletedEventHandler)
EVENT(NavigationStarting, navigation_starting, ICoreWebView2NavigationStartingEventHandler)
EVENT(NewWindowRequested, new_window, ICoreWebView2NewWindowRequestedEventHandler)
EVENT(ContainsFullScreenElementChanged, fullscreen,
      ICoreWebView2ContainsFullScreenElementChangedEventHandler)
EVENT(DocumentTitleChanged, title, ICoreWebView2DocumentTitleChangedEventHandler)
EVENT(ProcessFailed, process_failed, ICoreWebView2ProcessFailedEventHandler)

static void on_loading(char** fields) {
  /* The address is replaced before the event is raised, so a handler that asks for Source already
     gets the new one. */
  replace(&source, base64_wide(fields[1]));
  ICoreWebView2ContentLoadingEventArgs* args = loading_args(navigation_id);
  RAISE(handlers.content_loading, ICoreWebView2ContentLoadingEventHandler, the_webview, args);
  ICoreWebView2ContentLoadingEventArgs_Release(args);
}

/* Changes what Source answers without raising an event. */
static void on_source(char** fields) { replace(&source, base64_wide(fields[1])); }

static void on_completed(char** fields) {
  ICoreWebView2NavigationCompletedEventArgs* args =
      completed_args(fields[1][0] == '1', navigation_id);
  RAISE(handlers.navigation_completed, ICoreWebView2NavigationCompletedEventHandler, the_webview,
        args);
  ICoreWebView2NavigationCompletedEventArgs_Release(args);
}

/* The number is raised before it goes into the arguments: the first navigation gets 1, and its
   loading and completed events report 1 too. */
static void on_navigation_starting(char** fields) {
  wchar_t* uri = base64_wide(fields[2]);
  ICoreWebView2NavigationStartingEventArgs* args =
      navigation_starting_args(uri, fields[3][0] == '1', ++navigation_id);
  free(uri);
  RAISE(handlers.navigation_starting, ICoreWebView2NavigationStartingEventHandler, the_webview,
        args);
  /* Sent after all handlers have run, since any of them may cancel. The relay's own identifier is
     echoed as it came, so the relay can match the answer. The arguments are read here and released
     only afterwards. */
  link_send("decide\t%s\t%d", fields[1], navigation_cancelled(args) ? 1 : 0);
  ICoreWebView2NavigationStartingEventArgs_Release(args);
}

static void on_new_window(char** fields) {
  wchar_t* uri = base64_wide(fields[2]);
  ICoreWebView2NewWindowRequestedEventArgs* args = new_window_args(uri);
  free(uri);
  RAISE(handlers.new_window, ICoreWebView2NewWindowRequestedEventHandler, the_webview, args);
  /* Read after the handlers have run and before the release. The relay gets the answer even when
     no handler is registered. */
  BOOL handled = new_window_handled(args);
  char* address = base64_text(fields[2]);
  say("new window %s handled %d", address, handled ? 1 : 0);
  free(address);
  link_send("handled\t%s\t%d", fields[1], handled ? 1 : 0);
  ICoreWebView2NewWindowRequestedEventArgs_Release(args);
}

static void on_message(char** fields) {
  /* A lone "-" means that the message has no string form, and the text is null. It cannot be
     mistaken for data, as "-" is not in the base64 alphabet, while an empty field is an empty
     string. The text is raw UTF-16, so lone surrogates survive. */
  wchar_t* text = strcmp(fields[3], "-") == 0 ? NULL : base64_wide16(fields[3]);
  ICoreWebView2WebMessageReceivedEventArgs* args =
      message_args(base64_wide(fields[1]), base64_wide(fields[2]), text);
  RAISE(handlers.web_message, ICoreWebView2WebMessageReceivedEventHandler, the_webview, args);
  ICoreWebView2WebMessageReceivedEventArgs_Release(args);
}

static void on_console(char** fields) {
  char* address = base64_text(fields[1]);
  char* text = base64_text(fields[2]);
  say("console %s %s", address, text);
  free(address);
  free(text);
}

/* Skips the event name, so the request's own fields start at index 0 for resource_requested. */
static void on_request(char** fields) { resource_requested(&handlers.resource, fields + 1); }

static void on_fullscreen(char** fields) {
  BOOL contains = fields[1][0] == '1';
  /* The event promises a change, so a repeated state raises nothing. The new state is stored
     before the raise because the event has no arguments and handlers have to ask the getter. */
  if (contains == fullscreen_element) return;
  fullscreen_element = contains;
  RAISE(handlers.fullscreen, ICoreWebView2ContainsFullScreenElementChangedEventHandler, the_webview,
        NULL);
}

static void on_title(char** fields) {
  /* Stored before the raise: the event has no arguments, so a handler reads the title through
     get_title. */
  replace(&title, base64_wide(fields[1]));
  RAISE(handlers.title, ICoreWebView2DocumentTitleChangedEventHandler, the_webview, NULL);
}

/* Shared by the relay's report of a lost renderer and by webview_browser_gone. They differ only in
   the kind. */
static void raise_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  say("process failed, kind %d", (int)kind);
  ICoreWebView2ProcessFailedEventArgs* args = process_failed_args(kind);
  RAISE(handlers.process_failed, ICoreWebView2ProcessFailedEventHandler, the_webview, args);
  ICoreWebView2ProcessFailedEventArgs_Release(args);
}

static void on_process_failed(char** fields) {
  (void)fields;
  /* The relay's details are not looked at: each such event is reported as an exited render
     process. */
  raise_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
}

static void on_close_requested(char** fields) {
  (void)fields;
  RAISE(handlers.close, ICoreWebView2WindowCloseRequestedEventHandler, the_webview, NULL);
}

/* A browser that goes away after Close is expected, so it is reported only while the view is open. */
void webview_browser_gone(void) {
  if (!closed) raise_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
}

/* The number is the least count of fields, with the event name as field 0: "request" needs 7, the
   name and six more. The handlers index their fields without checking, so a handler that reads a
   further field needs a higher number here. */
static const struct {
  const char* name;
  int fields;
  void (*handle)(char** fields);
} kEvents[] = {
    {"loading", 2, on_loading},
    {"source", 2, on_source},
    {"completed", 3, on_completed},
    {"navigationStarting", 4, on_navigation_starting},
    {"newWindow", 3, on_new_window},
    {"message", 4, on_message},
    {"request", 7, on_request},
    {"fullscreen", 2, on_fullscreen},
    {"title", 2, on_title},
    {"processFailed", 3, on_process_failed},
    {"closeRequested", 1, on_close_requested},
    {"console", 3, on_console},
};

/* FALSE means an unknown name or too few fields. An event dropped because the view is closed still
   counts as taken and gives TRUE, and extra fields are allowed. At least the name has to be
   present, since field 0 is read before the count is checked. */
BOOL webview_event(char** fields, int count) {
  for (size_t i = 0; i < sizeof kEvents / sizeof *kEvents; ++i) {
    if (strcmp(fields[0], kEvents[i].name) != 0) continue;
    if (count < kEvents[i].fields) return FALSE;
    /* After Close the program hears nothing more; requests still paused stay unanswered. */
    if (!closed) kEvents[i].handle(fields);
    return TRUE;
  }
  return FALSE;
}

#define HOOK(name)                       \
  webview_table.add_##name = add_##name; \
  webview_table.remove_##name = remove_##name;

/* The settings and the profile are made first, because their getters add a reference without a
   null check. Tables and objects are static, so there is one web view per process and a second
   call would set up the same one again. */
ICoreWebView2* webview_create(void) {
  settings = settings_create();
  profile = profile_create();
  table_init(&webview_table, sizeof webview_table);
  webview_table.get_Settings = get_settings;
  webview_table.get_Profile = get_profile;
  webview_table.get_Source = get_source;
  webview_table.get_DocumentTitle = get_title;
  webview_table.get_ContainsFullScreenElement = get_fullscreen;
  webview_table.Navigate = navigate;
  webview_table.Reload = reload;
  webview_table.AddScriptToExecuteOnDocumentCreated = add_script;
  webview_table.ExecuteScript = execute_script;
  webview_table.ExecuteScriptWithResult = execute_with_result;
  webview_table.AddWebResourceRequestedFilter = add_filter;
  webview_table.AddWebResourceRequestedFilterWithRequestSourceKinds = add_filter_with_kinds;
  webview_table.PostWebMessageAsJson = post_json;
  webview_table.PostWebMessageAsString = post_string;
  /* Each name needs an EVENT line above, which defines the two functions that go into the slots. */
  HOOK(WebMessageReceived)
  HOOK(WebResourceRequested)
  HOOK(WindowCloseRequested)
  HOOK(ContentLoading)
  HOOK(NavigationCompleted)
  HOOK(NavigationStarting)
  HOOK(NewWindowRequested)
  HOOK(ContainsFullScreenElementChanged)
  HOOK(DocumentTitleChanged)
  HOOK(ProcessFailed)
  /* With CHROMIUM_ENGINE_WITHOUT_SOURCE_KINDS set, the web view is that of an older runtime. */
  object_init(&webview, &webview_table,
              webview_interfaces_of_runtime("CHROMIUM_ENGINE_WITHOUT_SOURCE_KINDS"), "web view",
              NULL, NULL);
  /* The table has the layout of version 22, which begins with the slots of the first version, so
     the plain interface pointer is valid for it. */
  the_webview = (ICoreWebView2*)&webview;
  return the_webview;
}
