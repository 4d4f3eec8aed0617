/* The arguments of the events and of a script's completion: one counted record serves every
 * kind, each kind with its own interface table. */
#include <string.h>

#include "engine.h"

/* The fields are a union in spirit: each kind fills the few it needs and leaves the rest zero.
   flag has a meaning per kind: cancelled for navigation starting, success for navigation completed
   and script results, handled for new windows. object must stay the first member, because the
   record's address is also handed out as the interface pointer. The four strings belong to the
   record. */
typedef struct Args {
  Object object;
  wchar_t* uri;
  wchar_t* source;
  wchar_t* json;
  wchar_t* text;
  BOOL flag;
  BOOL redirected;
  UINT64 id;
  int kind;
} Args;

/* Turns an interface pointer back into its record. The cast checks nothing, so it is meant for
   pointers made by the builders here. */
#define ARGS(self) ((Args*)(self))

/* Runs when the last reference goes. Strings that a kind never set are NULL, which free accepts,
   so one function serves all kinds. */
static void args_destroy(Object* object) {
  Args* args = (Args*)object;
  free(args->uri);
  free(args->source);
  free(args->json);
  free(args->text);
  free(args);
}

/* The zeroed memory matters: the builders set just their own fields, and the getters read an unset
   string as NULL and an unset flag as FALSE. The NULL owner makes the record count its own
   references. */
static Args* args_new(const void* table, const IID* const* interfaces, const char* name) {
  Args* args = calloc(1, sizeof *args);
  object_init(&args->object, table, interfaces, name, NULL, args_destroy);
  return args;
}

/* Serves the string getters. A string the record lacks goes out as an empty one with S_OK, so a
   getter that must tell the two apart has to test for NULL first. The stored pointer itself must
   not go out: the receiver frees its string with CoTaskMemFree, and args_destroy frees the stored
   one. */
static HRESULT copy_out(const wchar_t* text, LPWSTR* out) {
  if (out == NULL) return E_POINTER;
  *out = com_copy(text != NULL ? text : L"");
  return S_OK;
}

/* ---- navigation starting ---- */

static ICoreWebView2NavigationStartingEventArgsVtbl starting_table;
/* The closing NULL marks the end of the list, as object_init is given no length. */
static const IID* const starting_interfaces[] = {&IID_ICoreWebView2NavigationStartingEventArgs,
                                                 NULL};

static HRESULT STDMETHODCALLTYPE starting_uri(ICoreWebView2NavigationStartingEventArgs* self,
                                              LPWSTR* uri) {
  return copy_out(ARGS(self)->uri, uri);
}

/* Navigations are reported as not started by the user, whatever caused them; new windows report
   the opposite. */
static HRESULT STDMETHODCALLTYPE starting_user(ICoreWebView2NavigationStartingEventArgs* self,
                                               BOOL* user) {
  (void)self;
  *user = FALSE;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE starting_redirected(ICoreWebView2NavigationStartingEventArgs* self,
                                                     BOOL* redirected) {
  *redirected = ARGS(self)->redirected;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE starting_get_cancel(ICoreWebView2NavigationStartingEventArgs* self,
                                                     BOOL* cancel) {
  *cancel = ARGS(self)->flag;
  return S_OK;
}

/* A handler's answer is left in the record, where navigation_cancelled finds it after the event
   was raised. With several handlers the last one to write decides, and with none the zeroed flag
   lets the navigation go on. */
static HRESULT STDMETHODCALLTYPE starting_put_cancel(ICoreWebView2NavigationStartingEventArgs* self,
                                                     BOOL cancel) {
  ARGS(self)->flag = cancel;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE starting_id(ICoreWebView2NavigationStartingEventArgs* self,
                                             UINT64* id) {
  *id = ARGS(self)->id;
  return S_OK;
}

ICoreWebView2NavigationStartingEventArgs* navigation_starting_args(const wchar_t* uri,
                                                                   BOOL redirected, UINT64 id) {
  /* The table is static and so starts zeroed; an empty QueryInterface slot means that it was not
     filled yet. The first call fills it and later ones reuse it. There is no lock, so the builders
     have to be called from one thread. The other kinds work the same way. */
  if (starting_table.QueryInterface == NULL) {
    /* Has to come before the assignments, since it overwrites every entry. A method without an
       assignment below keeps the reporting E_NOTIMPL function. */
    table_init(&starting_table, sizeof starting_table);
    starting_table.get_Uri = starting_uri;
    starting_table.get_IsUserInitiated = starting_user;
    starting_table.get_IsRedirected = starting_redirected;
    starting_table.get_Cancel = starting_get_cancel;
    starting_table.put_Cancel = starting_put_cancel;
    starting_table.get_NavigationId = starting_id;
  }
  Args* args = args_new(&starting_table, starting_interfaces, "navigation starting arguments");
  /* Copied because args_destroy frees it; the caller keeps its own string. */
  args->uri = _wcsdup(uri);
  args->redirected = redirected;
  args->id = id;
  return (ICoreWebView2NavigationStartingEventArgs*)args;
}

/* To be read after the handlers ran and before the caller drops its reference, as the last release
   frees the record. */
BOOL navigation_cancelled(ICoreWebView2NavigationStartingEventArgs* args) {
  return ARGS(args)->flag;
}

/* ---- content loading and navigation completed ---- */

static ICoreWebView2ContentLoadingEventArgsVtbl loading_table;
static const IID* const loading_interfaces[] = {&IID_ICoreWebView2ContentLoadingEventArgs, NULL};

/* Content is never reported as an error page, also when the navigation later completes without
   success. */
static HRESULT STDMETHODCALLTYPE loading_error_page(ICoreWebView2ContentLoadingEventArgs* self,
                                                    BOOL* error_page) {
  (void)self;
  *error_page = FALSE;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE loading_id(ICoreWebView2ContentLoadingEventArgs* self,
                                            UINT64* id) {
  *id = ARGS(self)->id;
  return S_OK;
}

/* The id should be the one given to the starting and completed arguments of the same navigation,
   because it is what lets a handler match the three events. */
ICoreWebView2ContentLoadingEventArgs* loading_args(UINT64 id) {
  if (loading_table.QueryInterface == NULL) {
    table_init(&loading_table, sizeof loading_table);
    loading_table.get_IsErrorPage = loading_error_page;
    loading_table.get_NavigationId = loading_id;
  }
  Args* args = args_new(&loading_table, loading_interfaces, "content loading arguments");
  args->id = id;
  return (ICoreWebView2ContentLoadingEventArgs*)args;
}

static ICoreWebView2NavigationCompletedEventArgsVtbl completed_table;
static const IID* const completed_interfaces[] = {&IID_ICoreWebView2NavigationCompletedEventArgs,
                                                  NULL};

static HRESULT STDMETHODCALLTYPE completed_success(ICoreWebView2NavigationCompletedEventArgs* self,
                                                   BOOL* success) {
  *success = ARGS(self)->flag;
  return S_OK;
}

/* There is no stored status: it is derived from the flag. A failed navigation reports
   OPERATION_CANCELED whatever the cause, and a successful one UNKNOWN, so handlers learn no finer
   reason here. */
static HRESULT STDMETHODCALLTYPE completed_status(ICoreWebView2NavigationCompletedEventArgs* self,
                                                  COREWEBVIEW2_WEB_ERROR_STATUS* status) {
  *status = ARGS(self)->flag ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN
                             : COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE completed_id(ICoreWebView2NavigationCompletedEventArgs* self,
                                              UINT64* id) {
  *id = ARGS(self)->id;
  return S_OK;
}

/* success feeds two getters, get_IsSuccess directly and get_WebErrorStatus through the choice
   above. */
ICoreWebView2NavigationCompletedEventArgs* completed_args(BOOL success, UINT64 id) {
  if (completed_table.QueryInterface == NULL) {
    table_init(&completed_table, sizeof completed_table);
    completed_table.get_IsSuccess = completed_success;
    completed_table.get_WebErrorStatus = completed_status;
    completed_table.get_NavigationId = completed_id;
  }
  Args* args = args_new(&completed_table, completed_interfaces, "navigation completed arguments");
  args->flag = success;
  args->id = id;
  return (ICoreWebView2NavigationCompletedEventArgs*)args;
}

/* ---- new window ---- */

static ICoreWebView2NewWindowRequestedEventArgsVtbl new_window_table;
static const IID* const new_window_interfaces[] = {&IID_ICoreWebView2NewWindowRequestedEventArgs,
                                                   NULL};

static HRESULT STDMETHODCALLTYPE new_window_uri(ICoreWebView2NewWindowRequestedEventArgs* self,
                                                LPWSTR* uri) {
  return copy_out(ARGS(self)->uri, uri);
}

/* Works like put_Cancel: the answer stays in flag until new_window_handled reads it, and FALSE
   stands if no handler writes. */
static HRESULT STDMETHODCALLTYPE
new_window_put_handled(ICoreWebView2NewWindowRequestedEventArgs* self, BOOL handled) {
  ARGS(self)->flag = handled;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE
new_window_get_handled(ICoreWebView2NewWindowRequestedEventArgs* self, BOOL* handled) {
  *handled = ARGS(self)->flag;
  return S_OK;
}

/* A new window counts as asked for by the user, so a handler that turns away unprompted windows
   will not do so here. */
static HRESULT STDMETHODCALLTYPE new_window_user(ICoreWebView2NewWindowRequestedEventArgs* self,
                                                 BOOL* user) {
  (void)self;
  *user = TRUE;
  return S_OK;
}

/* The address is copied, as for navigation starting, and flag starts as not handled. */
ICoreWebView2NewWindowRequestedEventArgs* new_window_args(const wchar_t* uri) {
  if (new_window_table.QueryInterface == NULL) {
    table_init(&new_window_table, sizeof new_window_table);
    new_window_table.get_Uri = new_window_uri;
    new_window_table.put_Handled = new_window_put_handled;
    new_window_table.get_Handled = new_window_get_handled;
    new_window_table.get_IsUserInitiated = new_window_user;
  }
  Args* args = args_new(&new_window_table, new_window_interfaces, "new window arguments");
  args->uri = _wcsdup(uri);
  return (ICoreWebView2NewWindowRequestedEventArgs*)args;
}

BOOL new_window_handled(ICoreWebView2NewWindowRequestedEventArgs* args) { return ARGS(args)->flag; }

/* ---- web message ---- */

static ICoreWebView2WebMessageReceivedEventArgsVtbl message_table;
static const IID* const message_interfaces[] = {&IID_ICoreWebView2WebMessageReceivedEventArgs,
                                                NULL};

static HRESULT STDMETHODCALLTYPE message_source(ICoreWebView2WebMessageReceivedEventArgs* self,
                                                LPWSTR* source) {
  return copy_out(ARGS(self)->source, source);
}

static HRESULT STDMETHODCALLTYPE message_json(ICoreWebView2WebMessageReceivedEventArgs* self,
                                              LPWSTR* json) {
  return copy_out(ARGS(self)->json, json);
}

/* Only a string message has a string; anything else is E_INVALIDARG, as the engine answers. */
static HRESULT STDMETHODCALLTYPE message_string(ICoreWebView2WebMessageReceivedEventArgs* self,
                                                LPWSTR* text) {
  /* Tested here as well as in copy_out, because the next line already writes through the pointer. */
  if (text == NULL) return E_POINTER;
  *text = NULL;
  /* Has to precede copy_out, which would turn the missing string into an empty one with S_OK. A
     page that posts an object ends here and its handler reads the JSON instead, while a posted
     empty string is not NULL and succeeds. */
  if (ARGS(self)->text == NULL) return E_INVALIDARG;
  return copy_out(ARGS(self)->text, text);
}

/* Takes over the three strings instead of copying them: they must come from malloc or a relative,
   and the caller must not free or reuse them. A NULL text marks a message that is not a string. */
ICoreWebView2WebMessageReceivedEventArgs* message_args(wchar_t* source, wchar_t* json,
                                                       wchar_t* text) {
  if (message_table.QueryInterface == NULL) {
    table_init(&message_table, sizeof message_table);
    message_table.get_Source = message_source;
    message_table.get_WebMessageAsJson = message_json;
    message_table.TryGetWebMessageAsString = message_string;
  }
  Args* args = args_new(&message_table, message_interfaces, "web message arguments");
  args->source = source;
  args->json = json;
  args->text = text;
  return (ICoreWebView2WebMessageReceivedEventArgs*)args;
}

/* ---- process failed ---- */

static ICoreWebView2ProcessFailedEventArgsVtbl failed_table;
static const IID* const failed_interfaces[] = {&IID_ICoreWebView2ProcessFailedEventArgs, NULL};

/* The kind is stored as a plain int, so that the shared record needs no type of this one event,
   and is cast back here. */
static HRESULT STDMETHODCALLTYPE failed_kind(ICoreWebView2ProcessFailedEventArgs* self,
                                             COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  *kind = (COREWEBVIEW2_PROCESS_FAILED_KIND)ARGS(self)->kind;
  return S_OK;
}

ICoreWebView2ProcessFailedEventArgs* process_failed_args(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  if (failed_table.QueryInterface == NULL) {
    table_init(&failed_table, sizeof failed_table);
    failed_table.get_ProcessFailedKind = failed_kind;
  }
  Args* args = args_new(&failed_table, failed_interfaces, "process failed arguments");
  args->kind = (int)kind;
  return (ICoreWebView2ProcessFailedEventArgs*)args;
}

/* ---- script result ---- */

static ICoreWebView2ExecuteScriptResultVtbl result_table;
static const IID* const result_interfaces[] = {&IID_ICoreWebView2ExecuteScriptResult, NULL};

static HRESULT STDMETHODCALLTYPE result_succeeded(ICoreWebView2ExecuteScriptResult* self,
                                                  BOOL* succeeded) {
  *succeeded = ARGS(self)->flag;
  return S_OK;
}

/* A script result without JSON reads as an empty string, not as an error; get_Succeeded tells
   whether the script worked. */
static HRESULT STDMETHODCALLTYPE result_json(ICoreWebView2ExecuteScriptResult* self, LPWSTR* json) {
  return copy_out(ARGS(self)->json, json);
}

/* Takes over json, which args_destroy frees later, as message_args does with its strings. Unlike
   the other records, this one goes to the completion of a script and not to an event's handlers. */
ICoreWebView2ExecuteScriptResult* script_result(BOOL succeeded, wchar_t* json) {
  if (result_table.QueryInterface == NULL) {
    table_init(&result_table, sizeof result_table);
    result_table.get_Succeeded = result_succeeded;
    result_table.get_ResultAsJson = result_json;
  }
  Args* args = args_new(&result_table, result_interfaces, "script result");
  args->flag = succeeded;
  args->json = json;
  return (ICoreWebView2ExecuteScriptResult*)args;
}
