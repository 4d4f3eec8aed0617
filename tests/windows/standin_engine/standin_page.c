/* The page the stand-in plays once the program navigates: what a hosted editor and a local page
 * would send, one step at a time on the program's message loop. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "standin.h"
#include "standin_resource.h"

#define REMOTE_ORIGIN "https://editor.quarvex.com"
#define LOCAL_PAGE "http://quarvex.localhost/index.html"
#define IPC_VERSION "http://ipc.localhost/plugin%3Aapp%7Cversion"
#define IPC_BUNDLE_TYPE "http://ipc.localhost/plugin%3Aapp%7Cbundle_type"
#define IPC_TOGGLE_MAXIMIZE "http://ipc.localhost/plugin%3Awindow%7Cinternal_toggle_maximize"
#define IPC_LISTEN "http://ipc.localhost/plugin%3Aevent%7Clisten"
#define IPC_EMIT "http://ipc.localhost/plugin%3Aevent%7Cemit"
#define STEP_MILLISECONDS 30

/* ---- event arguments ---- */

static Object navigation_args;
static ICoreWebView2NavigationStartingEventArgsVtbl navigation_table;
static const IID* const navigation_interfaces[] = {&IID_ICoreWebView2NavigationStartingEventArgs,
                                                   NULL};
static const wchar_t* navigation_uri;
static BOOL navigation_cancelled;

static HRESULT STDMETHODCALLTYPE navigation_get_uri(ICoreWebView2NavigationStartingEventArgs* self,
                                                    LPWSTR* uri) {
  (void)self;
  *uri = com_copy(navigation_uri);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE navigation_cancel(ICoreWebView2NavigationStartingEventArgs* self,
                                                   BOOL cancel) {
  (void)self;
  navigation_cancelled = cancel;
  return S_OK;
}

static Object new_window_args;
static ICoreWebView2NewWindowRequestedEventArgsVtbl new_window_table;
static const IID* const new_window_interfaces[] = {&IID_ICoreWebView2NewWindowRequestedEventArgs,
                                                   NULL};
static BOOL new_window_handled;
static BOOL new_window_address_fails;

static HRESULT STDMETHODCALLTYPE new_window_get_uri(ICoreWebView2NewWindowRequestedEventArgs* self,
                                                    LPWSTR* uri) {
  (void)self;
  if (new_window_address_fails) {
    *uri = NULL;
    return E_OUTOFMEMORY;
  }
  *uri = com_copy(L"https://elsewhere.example/");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE new_window_handle(ICoreWebView2NewWindowRequestedEventArgs* self,
                                                   BOOL handled) {
  (void)self;
  new_window_handled = handled;
  return S_OK;
}

static Object message_args;
static ICoreWebView2WebMessageReceivedEventArgsVtbl message_table;
static const IID* const message_interfaces[] = {&IID_ICoreWebView2WebMessageReceivedEventArgs,
                                                NULL};
static wchar_t* message_source;
static wchar_t* message_text;

static HRESULT STDMETHODCALLTYPE message_get_source(ICoreWebView2WebMessageReceivedEventArgs* self,
                                                    LPWSTR* source) {
  (void)self;
  *source = com_copy(message_source);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE message_as_string(ICoreWebView2WebMessageReceivedEventArgs* self,
                                                   LPWSTR* text) {
  (void)self;
  *text = com_copy(message_text);
  return S_OK;
}

static Object failure_args;
static ICoreWebView2ProcessFailedEventArgsVtbl failure_table;
static const IID* const failure_interfaces[] = {&IID_ICoreWebView2ProcessFailedEventArgs, NULL};
static COREWEBVIEW2_PROCESS_FAILED_KIND failure_kind;

static HRESULT STDMETHODCALLTYPE failure_get_kind(ICoreWebView2ProcessFailedEventArgs* self,
                                                  COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  (void)self;
  *kind = failure_kind;
  return S_OK;
}

/* Content loading and navigation completed: the program asks nothing of their arguments. */
static Object plain_args;
static ICoreWebView2NavigationCompletedEventArgsVtbl plain_table;
static const IID* const plain_interfaces[] = {NULL};

static void arguments_init(void) {
  table_init(&navigation_table, sizeof navigation_table);
  navigation_table.get_Uri = navigation_get_uri;
  navigation_table.put_Cancel = navigation_cancel;
  object_init(&navigation_args, &navigation_table, navigation_interfaces);
  table_init(&new_window_table, sizeof new_window_table);
  new_window_table.get_Uri = new_window_get_uri;
  new_window_table.put_Handled = new_window_handle;
  object_init(&new_window_args, &new_window_table, new_window_interfaces);
  table_init(&message_table, sizeof message_table);
  message_table.get_Source = message_get_source;
  message_table.TryGetWebMessageAsString = message_as_string;
  object_init(&message_args, &message_table, message_interfaces);
  table_init(&failure_table, sizeof failure_table);
  failure_table.get_ProcessFailedKind = failure_get_kind;
  object_init(&failure_args, &failure_table, failure_interfaces);
  table_init(&plain_table, sizeof plain_table);
  object_init(&plain_args, &plain_table, plain_interfaces);
}

/* ---- what the page does ---- */

static void load(const wchar_t* uri) {
  navigation_uri = uri;
  navigation_cancelled = FALSE;
  RAISE(handlers.navigation_starting, ICoreWebView2NavigationStartingEventHandler, the_webview,
        (ICoreWebView2NavigationStartingEventArgs*)&navigation_args);
  char* address = narrow(uri);
  say("navigation to %s cancelled %d", address, navigation_cancelled);
  if (navigation_cancelled) {
    free(address);
    return;
  }
  webview_set_source(uri);
  if (webview_scripts_pending() > 0) fault("document %s began without the bridge", address);
  RAISE(handlers.content_loading, ICoreWebView2ContentLoadingEventHandler, the_webview,
        (ICoreWebView2ContentLoadingEventArgs*)&plain_args);
  RAISE(handlers.navigation_completed, ICoreWebView2NavigationCompletedEventHandler, the_webview,
        (ICoreWebView2NavigationCompletedEventArgs*)&plain_args);
  free(address);
}

/* As the send script calls: with the current document's token. */
static void call_with_body(const char* label, const char* uri, const char* origin, const char* key,
                           const char* body, ResourceFailure failure) {
  raise_resource_request(&(ResourceRequest){
      .label = label,
      .method = "POST",
      .uri = uri,
      .names = {"Origin", "Content-Type", "Shell-Callback", "Shell-Error", "Shell-Invoke-Key",
                "Shell-Document-Token"},
      .values = {origin, "application/json", "11", "12", key, webview_document_token()},
      .body = body,
      .failure = failure,
  });
}

static void call_app_failing(const char* label, const char* uri, const char* origin,
                             const char* key, ResourceFailure failure) {
  call_with_body(label, uri, origin, key, "{}", failure);
}

/* A call of the local page with `body`. */
static void call_local(const char* label, const char* uri, const char* body) {
  call_with_body(label, uri, "http://quarvex.localhost", webview_invoke_key(), body,
                 RESOURCE_HANDED_OVER);
}

static void call_app(const char* label, const char* uri, const char* origin, const char* key) {
  call_app_failing(label, uri, origin, key, RESOURCE_HANDED_OVER);
}

static void call_version(const char* label, const char* origin) {
  call_app(label, IPC_VERSION, origin, webview_invoke_key());
}

/* A version call of the local page whose body the engine's stream gives in `reads`. */
static void call_reading_body(const char* label, const BodyRead* reads) {
  ResourceRequest request = {
      .label = label,
      .method = "POST",
      .uri = IPC_VERSION,
      .names = {"Origin", "Content-Type", "Shell-Callback", "Shell-Error", "Shell-Invoke-Key",
                "Shell-Document-Token"},
      .values = {"http://quarvex.localhost", "application/json", "11", "12", webview_invoke_key(),
                 webview_document_token()},
  };
  memcpy(request.reads, reads, sizeof request.reads);
  raise_resource_request(&request);
}

/* What the page's ipc.postMessage sends: the document's token, then the record. */
static void post_message(const char* source, const char* token, const char* record) {
  char* text = malloc(strlen(token) + strlen(record) + 1);
  strcpy(text, token);
  strcat(text, record);
  free(message_source);
  free(message_text);
  message_source = wide(source);
  message_text = wide(text);
  free(text);
  RAISE(handlers.web_message, ICoreWebView2WebMessageReceivedEventHandler, the_webview,
        (ICoreWebView2WebMessageReceivedEventArgs*)&message_args);
}

/* A version call over posted messages, answered through `callback`, or `callback + 1` on error. */
static void post_version_call(const char* source, const char* token, int callback) {
  char record[256];
  snprintf(record, sizeof record,
           "{\"cmd\":\"plugin:app|version\",\"callback\":%d,\"error\":%d,\"payload\":{},"
           "\"options\":{},\"__SHELL_INVOKE_KEY__\":\"%s\"}",
           callback, callback + 1, webview_invoke_key());
  post_message(source, token, record);
}

static void step_remote_calls(void);
static void step_crafted_requests(void);
static void step_shell_addresses(void);
static void step_messages(void);
static void step_local_page(void);
static void step_body_reads(void);
static void step_window_commands(void);
static void step_listen(void);
static void step_emit_and_leave(void);
static void step_renderer_crash(void);
static void step_engine_window_replaced(void);
static void step_window_actions(void);
static void step_ask_for_resize(void);
static void step_await_resize(void);
static void step_dpi_changes(void);
static void step_page_closes(void);
static void step_page_closed(void);

static void step_remote_calls(void) {
  call_version("remote-ipc", REMOTE_ORIGIN);
  /* The page's own scripts: none of the shell's business. */
  raise_resource_request(&(ResourceRequest){
      .label = "remote-script", .method = "GET", .uri = REMOTE_ORIGIN "/app.js"});
  later(STEP_MILLISECONDS, step_crafted_requests);
}

static void step_crafted_requests(void) {
  raise_resource_request(&(ResourceRequest){.label = "get",
                                            .method = "GET",
                                            .uri = IPC_VERSION,
                                            .names = {"Origin"},
                                            .values = {REMOTE_ORIGIN}});
  raise_resource_request(
      &(ResourceRequest){.label = "missing-key",
                         .method = "POST",
                         .uri = IPC_VERSION,
                         .names = {"Origin", "Content-Type", "Shell-Callback", "Shell-Error"},
                         .values = {REMOTE_ORIGIN, "application/json", "11", "12"},
                         .body = "{}"});
  raise_resource_request(&(ResourceRequest){
      .label = "bad-callback",
      .method = "POST",
      .uri = IPC_VERSION,
      .names = {"Origin", "Content-Type", "Shell-Callback", "Shell-Error", "Shell-Invoke-Key"},
      .values = {REMOTE_ORIGIN, "application/json", "eleven", "12", webview_invoke_key()},
      .body = "{}"});
  /* Never answered: the call never settles, and the request never reaches the network. */
  call_app("wrong-key", IPC_VERSION, REMOTE_ORIGIN, "not-the-key");
  /* The preflight a page of another origin sends before each call it has not cached. */
  raise_resource_request(&(ResourceRequest){
      .label = "preflight",
      .method = "OPTIONS",
      .uri = IPC_VERSION,
      .names = {"Origin", "Access-Control-Request-Method", "Access-Control-Request-Headers"},
      .values = {REMOTE_ORIGIN, "POST",
                 "content-type,shell-callback,shell-error,shell-invoke-key"}});
  /* The reference: headers the network stack adds, Origin among them, may be missing. */
  raise_resource_request(&(ResourceRequest){
      .label = "no-origin",
      .method = "POST",
      .uri = IPC_VERSION,
      .names = {"Content-Type", "Shell-Callback", "Shell-Error", "Shell-Invoke-Key"},
      .values = {"application/json", "11", "12", webview_invoke_key()},
      .body = "{}"});
  later(STEP_MILLISECONDS, step_shell_addresses);
}

/* Addressed to the shell otherwise than its scripts address it, or handed over only in part: each
 * is answered, none goes on to the network. */
static void step_shell_addresses(void) {
  const char* key = webview_invoke_key();
  call_app("unencoded-ipc", "http://ipc.localhost/plugin:app|version", REMOTE_ORIGIN, key);
  call_app("other-port-ipc", "http://ipc.localhost:8000/plugin%3Aapp%7Cversion", REMOTE_ORIGIN,
           key);
  call_app("malformed-ipc", "http://ipc.localhost|x/plugin%3Aapp%7Cversion", REMOTE_ORIGIN, key);
  call_app_failing("no-deferral", IPC_VERSION, REMOTE_ORIGIN, key, RESOURCE_NO_DEFERRAL);
  call_app_failing("no-request", IPC_VERSION, REMOTE_ORIGIN, key, RESOURCE_NO_REQUEST);
  call_app_failing("no-uri", IPC_VERSION, REMOTE_ORIGIN, key, RESOURCE_NO_URI);
  /* Whatever listens on that port of this machine never gets to serve a page there. */
  raise_resource_request(&(ResourceRequest){
      .label = "other-port-local", .method = "GET", .uri = "http://quarvex.localhost:8000/"});
  /* Only like the shell's addresses: other hosts. */
  raise_resource_request(&(ResourceRequest){
      .label = "lookalike-host", .method = "GET", .uri = "http://quarvex.localhost.evil.test/"});
  raise_resource_request(&(ResourceRequest){
      .label = "lookalike-user", .method = "GET", .uri = "http://ipc.localhost:80@evil.test/"});
  later(STEP_MILLISECONDS, step_messages);
}

/* The token of the document that posts, none, and one of no document here. */
static void step_messages(void) {
  /* The sender's address is the remote page's, though the web view is about to show another. */
  post_version_call(REMOTE_ORIGIN "/", webview_document_token(), 21);
  post_version_call(REMOTE_ORIGIN "/", "", 31);
  post_version_call(REMOTE_ORIGIN "/", "0123456789abcdef0123456789abcdef", 41);
  later(STEP_MILLISECONDS, step_local_page);
}

/* A call made in the same task that navigates: its answer is ready only in the next document. */
static void step_local_page(void) {
  post_version_call(REMOTE_ORIGIN "/", webview_document_token(), 51);
  load(L"" LOCAL_PAGE);
  raise_resource_request(
      &(ResourceRequest){.label = "local-document", .method = "GET", .uri = LOCAL_PAGE});
  call_version("local-ipc", "http://quarvex.localhost");
  call_app("local-bundle-type", IPC_BUNDLE_TYPE, "http://quarvex.localhost", webview_invoke_key());
  /* A POST whose content the engine does not supply. */
  raise_resource_request(
      &(ResourceRequest){.label = "no-content",
                         .method = "POST",
                         .uri = IPC_VERSION,
                         .names = {"Origin", "Content-Type", "Shell-Callback", "Shell-Error",
                                   "Shell-Invoke-Key", "Shell-Document-Token"},
                         .values = {"http://quarvex.localhost", "application/json", "11", "12",
                                    webview_invoke_key(), webview_document_token()}});
  later(STEP_MILLISECONDS, step_body_reads);
}

/* A body is the whole of what the stream gives up to its end, or none: a read that fails, or has
 * nothing yet, ends the call. */
static void step_body_reads(void) {
  call_reading_body("body-in-chunks",
                    (BodyRead[MAX_BODY_READS]){{"{", S_OK}, {"}", S_OK}, {"", S_FALSE}});
  call_reading_body("body-ends-short", (BodyRead[MAX_BODY_READS]){{"{", S_OK}, {"}", S_FALSE}});
  call_reading_body("body-ends-empty", (BodyRead[MAX_BODY_READS]){{"{}", S_OK}, {"", S_FALSE}});
  call_reading_body("body-read-fails",
                    (BodyRead[MAX_BODY_READS]){{"{}", S_OK}, {"", STG_E_READFAULT}});
  call_reading_body("body-read-pending", (BodyRead[MAX_BODY_READS]){{"{}", S_OK}, {"", E_PENDING}});
  later(STEP_MILLISECONDS, step_window_commands);
}

/* Commands that act on the window, and through it on the web view's bounds: they must run after
 * the request's event, not inside it. */
static void step_window_commands(void) {
  call_app("local-maximize", IPC_TOGGLE_MAXIMIZE, "http://quarvex.localhost", webview_invoke_key());
  call_app("local-restore", IPC_TOGGLE_MAXIMIZE, "http://quarvex.localhost", webview_invoke_key());
  later(STEP_MILLISECONDS, step_listen);
}

static void step_listen(void) {
  call_local("local-listen", IPC_LISTEN,
             "{\"event\":\"leaving\",\"target\":{\"kind\":\"Any\"},\"handler\":77}");
  later(STEP_MILLISECONDS, step_emit_and_leave);
}

/* The event emitted in the task that navigates: the shell delivers it once the next document is
 * shown, before it hears of the navigation. */
static void step_emit_and_leave(void) {
  call_local("local-emit", IPC_EMIT,
             "{\"event\":\"leaving\",\"payload\":\"for the page that left\"}");
  load(L"" LOCAL_PAGE);
  later(STEP_MILLISECONDS, step_renderer_crash);
}

static BOOL reload_asked;

void page_reload(void) { reload_asked = TRUE; }

/* The renderer exits; the engine starts a new one and shows its error page until the host reloads
 * the page, whose next document has the bridge again. */
static void step_renderer_crash(void) {
  failure_kind = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
  reload_asked = FALSE;
  RAISE(handlers.process_failed, ICoreWebView2ProcessFailedEventHandler, the_webview,
        (ICoreWebView2ProcessFailedEventArgs*)&failure_args);
  say("render process exited");
  if (!reload_asked)
    say("fault: the page stayed on the error page: no reload after its renderer exited");
  load(L"" LOCAL_PAGE);
  call_version("after-crash-ipc", "http://quarvex.localhost");
  later(STEP_MILLISECONDS, step_engine_window_replaced);
}

/* As after a process change: the engine's window goes and another takes its place. */
static void step_engine_window_replaced(void) {
  say("engine window takes drops %d", engine_window_takes_drops());
  engine_window_destroy();
  engine_window_create();
  say("replaced engine window takes drops %d", engine_window_takes_drops());
  later(STEP_MILLISECONDS, step_window_actions);
}

static void step_window_actions(void) {
  new_window_address_fails = TRUE;
  new_window_handled = FALSE;
  RAISE(handlers.new_window, ICoreWebView2NewWindowRequestedEventHandler, the_webview,
        (ICoreWebView2NewWindowRequestedEventArgs*)&new_window_args);
  say("new window without an address handled %d", new_window_handled);
  new_window_address_fails = FALSE;
  new_window_handled = FALSE;
  RAISE(handlers.new_window, ICoreWebView2NewWindowRequestedEventHandler, the_webview,
        (ICoreWebView2NewWindowRequestedEventArgs*)&new_window_args);
  say("new window handled %d", new_window_handled);
  RAISE(handlers.got_focus, ICoreWebView2FocusChangedEventHandler, the_controller, NULL);
  RAISE(handlers.lost_focus, ICoreWebView2FocusChangedEventHandler, the_controller, NULL);
  webview_set_fullscreen_element(TRUE);
  RAISE(handlers.fullscreen, ICoreWebView2ContainsFullScreenElementChangedEventHandler, the_webview,
        NULL);
  webview_set_fullscreen_element(FALSE);
  RAISE(handlers.fullscreen, ICoreWebView2ContainsFullScreenElementChangedEventHandler, the_webview,
        NULL);
  later(STEP_MILLISECONDS, step_ask_for_resize);
}

/* Once the window has followed the fullscreen element there and back. */
static void step_ask_for_resize(void) {
  say("waiting for the window to be resized");
  later(STEP_MILLISECONDS, step_await_resize);
}

/* The test resizes the window from outside, as a user would, while the page is still there. */
static void step_await_resize(void) {
  RECT client;
  GetClientRect(GetAncestor(the_host, GA_ROOT), &client);
  later(STEP_MILLISECONDS, client.right == 640 ? step_dpi_changes : step_await_resize);
}

/* Not the engine's doing but the system's: the window reaches monitors of other scales. The
 * stand-in sends the messages because nothing outside the process can (the rectangle is a
 * pointer). Without an answer to WM_GETDPISCALEDSIZE the system suggests the window's rectangle
 * scaled as a whole, frame included, at a place of its own. */
static void step_dpi_changes(void) {
  static const UINT dpis[] = {144, 96, 120, 168, 120, 96};
  HWND window = GetAncestor(the_host, GA_ROOT);
  UINT dpi = 96;
  for (size_t step = 0; step < sizeof dpis / sizeof *dpis; ++step) {
    RECT now;
    GetWindowRect(window, &now);
    const LONG left = 40 + 10 * (LONG)step;
    const LONG top = 30 + 10 * (LONG)step;
    RECT suggested = {left, top, left + MulDiv(now.right - now.left, dpis[step], dpi),
                      top + MulDiv(now.bottom - now.top, dpis[step], dpi)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpis[step], dpis[step]), (LPARAM)&suggested);
    RECT client;
    GetClientRect(window, &client);
    GetWindowRect(window, &now);
    say("dpi %u to %u: client %ldx%ld, off the suggested place by %ld,%ld", dpi, dpis[step],
        client.right, client.bottom, now.left - left, now.top - top);
    dpi = dpis[step];
  }
  later(STEP_MILLISECONDS, step_page_closes);
}

/* `window.close()`: the engine is inside its own callback, its windows still in the host. */
static void step_page_closes(void) {
  RAISE(handlers.close, ICoreWebView2WindowCloseRequestedEventHandler, the_webview, NULL);
  if (!IsWindow(the_host)) fault("host window destroyed inside WindowCloseRequested");
  later(STEP_MILLISECONDS, step_page_closed);
}

/* By now the program has let go of the web view and everything of it. */
static void step_page_closed(void) {
  say("host window %s", IsWindow(the_host) ? "open" : "destroyed");
  objects_check_released();
  say("page played");
}

/* With STANDIN_BROWSER_EXITS set, each engine start plays only this: a call from the local
 * origin, then the browser process exits (its windows stay until the controller closes, so that
 * the drop targets' check still applies). The program is to create the web view again, whose page
 * calls again; the second exit comes too soon after the first for another start. */
static int browser_starts;

static void step_browser_exits(void) {
  failure_kind = COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  say("browser process exits");
  RAISE(handlers.process_failed, ICoreWebView2ProcessFailedEventHandler, the_webview,
        (ICoreWebView2ProcessFailedEventArgs*)&failure_args);
}

static void play_browser_exit(const wchar_t* address) {
  if (browser_starts++ == 0) arguments_init();
  load(address);
  char label[32];
  snprintf(label, sizeof label, "start-%d-ipc", browser_starts);
  call_version(label, "http://quarvex.localhost");
  later(STEP_MILLISECONDS, step_browser_exits);
}

/* Runs on the program's message loop, after the Navigate call that started it. */
void page_play(const wchar_t* address) {
  if (GetEnvironmentVariableA("STANDIN_BROWSER_EXITS", NULL, 0) > 0) {
    play_browser_exit(address);
    return;
  }
  static BOOL played;
  if (played) return;
  played = TRUE;
  arguments_init();
  load(address);
  later(STEP_MILLISECONDS, step_remote_calls);
}
