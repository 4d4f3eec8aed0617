/* The web view, its settings and its profile. */
#define _CRT_RAND_S
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "standin.h"
#include "standin_resource.h"

Handlers handlers;
ICoreWebView2* the_webview;

static Object webview;
static ICoreWebView2_22Vtbl webview_table;

static wchar_t* source;
static BOOL fullscreen_element;
/* Empty until add_script meets a script that holds a key; holds at most 63 characters and the
   terminator. */
static char invoke_key[64];
/* Set once a document script is seen to define the reply function, and not cleared again here. It
   counts from the next webview_set_source on, because the current document's token is not redrawn. */
static BOOL bridge_draws_tokens;
static char document_token[DOCUMENT_TOKEN_LENGTH + 1];

/* What the bridge's ipc global does at the start of each document: 16 random bytes in hex. */
static void draw_document_token(void) {
  /* Clearing first means that a document without the ipc global has an empty token, which
     run_bound_reply treats as matching no reply. */
  document_token[0] = '\0';
  if (!bridge_draws_tokens) return;
  /* Each round writes eight hex digits, so the length must be a multiple of 8; 16 bytes make 32
     digits in four rounds. */
  for (int at = 0; at < DOCUMENT_TOKEN_LENGTH; at += 8) {
    unsigned int random = 0;
    if (rand_s(&random) != 0) fault("no random bytes for a document token");
    /* The size 9 is eight digits and a terminator. The next round overwrites that terminator, and
       the last one lands in the extra byte of the array. */
    snprintf(document_token + at, 9, "%08x", random);
  }
}

/* Marks the start of a new document, even when the address is the same: the new token makes
   replies bound to the previous document miss. `uri` must not point into `source`, which is freed
   before the copy is made. */
void webview_set_source(const wchar_t* uri) {
  free(source);
  source = _wcsdup(uri);
  draw_document_token();
}

BOOL webview_contains_fullscreen_element(void) { return fullscreen_element; }
/* Changes just the value that get_ContainsFullScreenElement reports; the change event is not
   raised from here. */
void webview_set_fullscreen_element(BOOL contains) { fullscreen_element = contains; }
const char* webview_invoke_key(void) { return invoke_key; }
const char* webview_document_token(void) { return document_token; }

/* ---- settings ---- */

static Object settings;
static ICoreWebView2Settings9Vtbl settings_table;

/* Defines a setter that logs the setting's name and value and keeps nothing, so the log is the
   sole trace of it. FLAG_SETTING(IsScriptEnabled) called with FALSE logs "setting IsScriptEnabled
   0". */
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

static HRESULT STDMETHODCALLTYPE put_color_scheme(ICoreWebView2Profile* self,
                                                  COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) {
  (void)self;
  say("profile preferred color scheme %d", scheme);
  return S_OK;
}

/* ---- web view ---- */

static HRESULT STDMETHODCALLTYPE get_settings(ICoreWebView2_22* self, ICoreWebView2Settings** out) {
  (void)self;
  *out = hand_out(&settings);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_profile(ICoreWebView2_22* self, ICoreWebView2Profile** out) {
  (void)self;
  *out = hand_out(&profile);
  return S_OK;
}

/* Navigate does not touch `source`, so the old address is reported until webview_set_source runs.
   WebView2 callers free the string they get, hence a copy and not `source` itself. */
static HRESULT STDMETHODCALLTYPE get_source(ICoreWebView2_22* self, LPWSTR* uri) {
  (void)self;
  *uri = com_copy(source != NULL ? source : L"about:blank");
  return S_OK;
}

/* Gives page_play the void* signature that later_with calls. */
static void play(void* uri) { page_play(uri); }

/* With STANDIN_REFUSE_NAVIGATION set, Navigate fails as the engine's does for an address it
 * cannot take. */
static HRESULT STDMETHODCALLTYPE navigate(ICoreWebView2_22* self, LPCWSTR uri) {
  (void)self;
  char* address = narrow(uri);
  /* Logged ahead of the refusal below, so a navigation that fails still shows up in the log. */
  say("navigate %s", address);
  free(address);
  check_outside_resource_event("Navigate");
  /* Without a buffer the call returns the size the value needs, or 0 if the variable is not set,
     so the value itself does not matter. */
  if (GetEnvironmentVariableA("STANDIN_REFUSE_NAVIGATION", NULL, 0) > 0) return E_INVALIDARG;
  /* The caller's string need not outlive this call, so the queued navigation gets its own copy. */
  later_with(0, play, _wcsdup(uri));
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE reload(ICoreWebView2_22* self) {
  (void)self;
  say("reload");
  check_outside_resource_event("Reload");
  page_reload();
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

/* The Windows ipc global defines the reply function and draws the document's token with it. */
static void remember_reply_function(const char* script) {
  /* Both texts must occur in the same script: a reply function that draws no random values would
     give the document no token to compare with. */
  if (strstr(script, "Object.defineProperty(window, \"" DOCUMENT_REPLY_FUNCTION "\"") != NULL &&
      strstr(script, "crypto.getRandomValues") != NULL) {
    bridge_draws_tokens = TRUE;
  }
}

/* The reference: a document-creation script is in place once its completion has run, which
 * is later; a document that begins before then begins without it. */
#define SCRIPT_MILLISECONDS 40
/* The first counts scripts as they are registered, the second as their completions run; the
   difference is what a document beginning now would miss. */
static int scripts_added;
static int scripts_live;

int webview_scripts_pending(void) { return scripts_added - scripts_live; }

static void script_added(void* handler) {
  /* Counted before the handler check and the call, so a script registered without a handler stops
     being pending too, and a handler that asks already finds its own script live. */
  ++scripts_live;
  if (handler == NULL) return;
  wchar_t id[16];
  /* Ids follow the order of completion, starting with script-1. */
  swprintf(id, 16, L"script-%d", scripts_live);
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done = handler;
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_Invoke(done, S_OK, id);
  /* Gives back the reference add_script took for the wait. */
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_Release(done);
}

/* The engine runs document-creation scripts in every frame, which the stand-in cannot: it keeps
 * each in the folder named by STANDIN_SCRIPT_FOLDER, for the checks to run as a child frame would.
 */
static void keep_script(const char* text) {
  /* An unset variable means that no scripts are kept. */
  char folder[MAX_PATH];
  if (GetEnvironmentVariableA("STANDIN_SCRIPT_FOLDER", folder, MAX_PATH) == 0) return;
  char path[MAX_PATH + 32];
  /* add_script raises the counter after this call, so the first script goes to 000.js and the
     second to 001.js. Names sort in the order of registration up to 999. */
  snprintf(path, sizeof path, "%s\\%03d.js", folder, scripts_added);
  /* Binary mode keeps line ends as they are, so the file holds the bytes whose count was logged. */
  FILE* file = fopen(path, "wb");
  if (file == NULL) {
    fault("document script not kept in %s", path);
    return;
  }
  fputs(text, file);
  fclose(file);
}

static HRESULT STDMETHODCALLTYPE
add_script(ICoreWebView2_22* self, LPCWSTR script,
           ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  (void)self;
  char* text = narrow(script);
  /* The key and the reply function are noted at registration, not when the script goes live 40
     milliseconds later. */
  remember_invoke_key(text);
  remember_reply_function(text);
  say("document script of %zu bytes", strlen(text));
  keep_script(text);
  free(text);
  ++scripts_added;
  /* The caller may release its handler once this returns; the extra reference keeps it alive until
     script_added has called it. */
  if (handler != NULL)
    ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_AddRef(handler);
  later_with(SCRIPT_MILLISECONDS, script_added, handler);
  return S_OK;
}

/* A script the shell evaluates runs later, in whatever document the web view shows by then. A
 * reply bound to a document ("window.<reply function>('<token>', () => {\n<script>\n})") runs
 * its script only in the document that drew the token, as the ipc global's function does; a
 * reply or event delivery left unbound could reach the next document. */
#define BOUND_REPLY_START "window." DOCUMENT_REPLY_FUNCTION "('"
#define BOUND_REPLY_MIDDLE "', () => {\n"
#define BOUND_REPLY_END "\n})"

/* Takes the script apart in place, so `script` must be writable; script_run passes its own copy. */
static void run_bound_reply(char* script) {
  const char* token = script + strlen(BOUND_REPLY_START);
  char* body = (char*)token + DOCUMENT_TOKEN_LENGTH;
  const size_t length = strlen(body);
  /* What follows the token must hold the 11 characters of the middle and the 3 of the end without
     overlap, so at least 14. The length is tested first, as the end is located by subtracting from
     it. */
  if (length < strlen(BOUND_REPLY_MIDDLE) + strlen(BOUND_REPLY_END) ||
      strncmp(body, BOUND_REPLY_MIDDLE, strlen(BOUND_REPLY_MIDDLE)) != 0 ||
      strcmp(body + length - strlen(BOUND_REPLY_END), BOUND_REPLY_END) != 0) {
    fault("malformed document reply %s", script);
    return;
  }
  /* For a remainder of `', () => {`, newline, `f()`, newline, `})`, the length is 17: the
     terminator goes to index 14, the start moves on by 11, and `f()` is left. */
  body[length - strlen(BOUND_REPLY_END)] = '\0';
  body += strlen(BOUND_REPLY_MIDDLE);
  /* The token in the script is followed by a quote and not a terminator, so just its fixed length
     is compared. The empty-token test keeps a document that drew none from running bound replies. */
  if (document_token[0] != '\0' && strncmp(token, document_token, DOCUMENT_TOKEN_LENGTH) == 0) {
    say("execute script %s", body);
  } else {
    say("reply for another document did nothing: %s", body);
  }
}

/* Sorts scripts by how they begin: a bound reply is unwrapped and checked against the current
   document, while other text is logged as run. Text that delivers a callback or an event without
   that wrapping is reported as a fault first. */
static void run_script(char* script) {
  if (strncmp(script, BOUND_REPLY_START, strlen(BOUND_REPLY_START)) == 0) {
    run_bound_reply(script);
    return;
  }
  if (strstr(script, "__SHELL_INTERNALS__.runCallback(") != NULL ||
      strstr(script, "__internal_unstable_listeners_function_id__") != NULL)
    fault("reply bound to no document: %s", script);
  say("execute script %s", script);
}

/* A queued script with what it owns: the narrowed text and a reference to its handler. At most one
   of the two handlers is set, depending on which of the two execute methods queued it. */
typedef struct PendingScript {
  char* text;
  ICoreWebView2ExecuteScriptCompletedHandler* done;
  ICoreWebView2ExecuteScriptWithResultCompletedHandler* done_with_result;
} PendingScript;

static Object script_result;

static void script_run(void* context) {
  PendingScript* pending = context;
  /* The script runs before its completion is reported. The completion says S_OK even when a bound
     reply did nothing because its document had gone. */
  run_script(pending->text);
  if (pending->done != NULL) {
    /* ExecuteScript hands its result over as JSON, so a script without a value yields the text
       null and not a null pointer. */
    ICoreWebView2ExecuteScriptCompletedHandler_Invoke(pending->done, S_OK, L"null");
    ICoreWebView2ExecuteScriptCompletedHandler_Release(pending->done);
  }
  if (pending->done_with_result != NULL) {
    ICoreWebView2ExecuteScriptWithResultCompletedHandler_Invoke(
        pending->done_with_result, S_OK, (ICoreWebView2ExecuteScriptResult*)&script_result);
    ICoreWebView2ExecuteScriptWithResultCompletedHandler_Release(pending->done_with_result);
  }
  free(pending->text);
  free(pending);
}

/* Shared by both execute methods. The token is not compared here but in script_run, so a document
   change between the two makes a bound reply miss, which is the case the log is there to show. */
static void run_later(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* done,
                      ICoreWebView2ExecuteScriptWithResultCompletedHandler* done_with_result) {
  check_outside_resource_event("ExecuteScript");
  PendingScript* pending = malloc(sizeof *pending);
  *pending = (PendingScript){narrow(script), done, done_with_result};
  /* script_run releases this reference after calling the handler, as the caller may have dropped
     its own by then. */
  if (done != NULL) ICoreWebView2ExecuteScriptCompletedHandler_AddRef(done);
  if (done_with_result != NULL)
    ICoreWebView2ExecuteScriptWithResultCompletedHandler_AddRef(done_with_result);
  later_with(0, script_run, pending);
}

static HRESULT STDMETHODCALLTYPE execute_script(ICoreWebView2_22* self, LPCWSTR script,
                                                ICoreWebView2ExecuteScriptCompletedHandler* done) {
  (void)self;
  run_later(script, done, NULL);
  return S_OK;
}

/* ---- the outcome of a script run with ExecuteScriptWithResult: it ran to its end ---- */

static ICoreWebView2ExecuteScriptResultVtbl script_result_table;
static const IID* const script_result_interfaces[] = {&IID_ICoreWebView2ExecuteScriptResult, NULL};

static HRESULT STDMETHODCALLTYPE result_succeeded(ICoreWebView2ExecuteScriptResult* self,
                                                  BOOL* succeeded) {
  (void)self;
  *succeeded = TRUE;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE
execute_script_with_result(ICoreWebView2_22* self, LPCWSTR script,
                           ICoreWebView2ExecuteScriptWithResultCompletedHandler* done) {
  (void)self;
  /* The outcome can be delivered through the handler alone, so one is required here, unlike in
     execute_script, and a script without it is neither queued nor run. */
  if (done == NULL) return E_POINTER;
  run_later(script, NULL, done);
  return S_OK;
}

/* The old filter, which misses requests of service and shared workers. */
static HRESULT STDMETHODCALLTYPE add_filter(ICoreWebView2_22* self, LPCWSTR uri,
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  (void)self;
  char* filter = narrow(uri);
  /* The context is logged but not passed on with the filter, so it does not narrow which requests
     match. */
  say("web resource filter %s context %d", filter, context);
  free(filter);
  resource_filter_add(uri);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE add_filter_with_source_kinds(
    ICoreWebView2_22* self, LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  (void)self;
  /* Registers the address in the same way as the older method; the source kinds appear in the log
     alone, in hex, so that a value of 3 reads 0x3. */
  char* filter = narrow(uri);
  say("web resource filter %s context %d source kinds %#x", filter, context, (unsigned)kinds);
  free(filter);
  resource_filter_add(uri);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_fullscreen(ICoreWebView2_22* self, BOOL* contains) {
  (void)self;
  *contains = fullscreen_element;
  return S_OK;
}

/* Defines the add and remove methods of one event over its own list in `handlers`. Adding returns
   what handler_add returns; removing reports S_OK whatever the token was. */
#define EVENT(name, member, Handler)                                                    \
  static HRESULT STDMETHODCALLTYPE add_##name(ICoreWebView2_22* self, Handler* handler, \
                                              EventRegistrationToken* token) {          \
    (void)self;                                                                         \
    return handler_add(&handlers.member, handler, token);                               \
  }                                                                                     \
  static HRESULT STDMETHODCALLTYPE remove_##name(ICoreWebView2_22* self,                \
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
EVENT(ProcessFailed, process_failed, ICoreWebView2ProcessFailedEventHandler)

#define HOOK(name)                       \
  webview_table.add_##name = add_##name; \
  webview_table.remove_##name = remove_##name;

/* The stand-in raises every request it plays whatever the filter, so an older runtime
 * (STANDIN_WITHOUT_SOURCE_KINDS) cannot show which requests such a runtime misses: only that the
 * program adapts to the older interface. */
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
  webview_table.Reload = reload;
  webview_table.AddScriptToExecuteOnDocumentCreated = add_script;
  webview_table.ExecuteScript = execute_script;
  webview_table.AddWebResourceRequestedFilter = add_filter;
  webview_table.get_ContainsFullScreenElement = get_fullscreen;
  /* Enters both methods of the event. The name must be one given to EVENT above, since that is
     where the two functions come from. */
  HOOK(WebMessageReceived)
  HOOK(WebResourceRequested)
  HOOK(WindowCloseRequested)
  HOOK(ContentLoading)
  HOOK(NavigationCompleted)
  HOOK(NavigationStarting)
  HOOK(NewWindowRequested)
  HOOK(ContainsFullScreenElementChanged)
  HOOK(ProcessFailed)
  webview_table.ExecuteScriptWithResult = execute_script_with_result;
  /* Entered for older runtimes as well; what differs for them is the interface list chosen below,
     not the table. */
  webview_table.AddWebResourceRequestedFilterWithRequestSourceKinds = add_filter_with_source_kinds;
  table_init(&script_result_table, sizeof script_result_table);
  script_result_table.get_Succeeded = result_succeeded;
  object_init(&script_result, &script_result_table, script_result_interfaces);
  object_init(&webview, &webview_table,
              webview_interfaces_of_runtime("STANDIN_WITHOUT_SOURCE_KINDS"));
  /* The objects are static, so the pointer stays valid for the life of the process and a second
     call would set up the same web view again. */
  the_webview = (ICoreWebView2*)&webview;
  return the_webview;
}
