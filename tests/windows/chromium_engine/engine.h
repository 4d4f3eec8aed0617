/* A web engine library for the checks under Wine that hands the program's calls to a real
 * Chromium: Microsoft's loader starts it like the real runtime, and it forwards each call of the
 * environment, controller and web view interfaces over a loopback socket to a relay
 * (relay.mjs) that drives a headless Chromium over the DevTools protocol. Chromium's events come
 * back on the socket and are raised as the engine's events from the program's own message loop,
 * never inside one of its calls. Calls it does not map answer E_NOTIMPL and leave an
 * "engine: unmapped call" line on standard error, which fails the tests. */
#ifndef CHROMIUM_ENGINE_H
#define CHROMIUM_ENGINE_H

#include "engine_common.h"

/* ---- objects (engine_object.c) ---- */

/* Every object: its interface table first, then the interfaces it answers for, each a prefix of
 * that table. Objects that are parts of a larger one count their references on that `owner`;
 * `destroy` runs when the owner's count reaches zero (NULL: the object lives on). */
typedef struct Object {
  const void* table;
  const IID* const* interfaces;
  const char* name;
  struct Object* owner;
  LONG references;
  void (*destroy)(struct Object* object);
} Object;

void object_init(Object* object, const void* table, const IID* const* interfaces, const char* name,
                 Object* owner, void (*destroy)(Object*));
/* Sets every entry of an interface table to a function that reports an unmapped call and answers
 * E_NOTIMPL, and the IUnknown entries to the counting ones. */
void table_init(void* table, size_t size);
void object_add_reference(Object* object);
void object_release(Object* object);

/* The handlers added for one event, each held with a reference; tokens are places plus one. */
#define MAX_HANDLERS 8
typedef struct HandlerList {
  IUnknown* items[MAX_HANDLERS];
} HandlerList;

HRESULT handler_add(HandlerList* list, void* handler, EventRegistrationToken* token);
HRESULT handler_remove(HandlerList* list, EventRegistrationToken token);
/* Copies the list with a reference on each, so that handlers may come and go while raising. */
int handler_snapshot(const HandlerList* list, IUnknown** out);
#define RAISE(list, Type, ...)                        \
  do {                                                \
    IUnknown* raised_[MAX_HANDLERS];                  \
    int count_ = handler_snapshot(&(list), raised_);  \
    for (int i_ = 0; i_ < count_; ++i_) {             \
      Type##_Invoke((Type*)raised_[i_], __VA_ARGS__); \
      IUnknown_Release(raised_[i_]);                  \
    }                                                 \
  } while (0)

/* ---- text (engine_text.c) ---- */

void say(const char* format, ...);
char* narrow(const wchar_t* text);
char* format_text(const char* format, ...);
/* Base64 of `size` bytes, and back; decoding writes the length to `size`. */
char* base64_encode(const void* bytes, size_t size);
unsigned char* base64_decode(const char* text, size_t* size);
/* A field of the relay's lines: UTF-8 text in base64 (or UTF-16 for `base64_wide16`). */
char* base64_text(const char* field);
wchar_t* base64_wide(const char* field);
wchar_t* base64_wide16(const char* field);
char* text_base64(const char* text);
char* wide_base64(const wchar_t* text);

/* ---- the relay (engine_link.c) ---- */

typedef void (*ReplyHandler)(void* context, BOOL ok, char** fields, int count);
/* Connects to the relay named by QUARVEX_CHROMIUM_RELAY ("host:port"); FALSE when it cannot. */
BOOL link_open(void);
/* Sends "<op>\t<id>\t<fields>" and calls `on_reply` (if any) with the reply's fields on the
 * program's thread. */
void link_call(const char* op, ReplyHandler on_reply, void* context, const char* format, ...);
/* Sends one line as it is. */
void link_send(const char* format, ...);
/* Runs `step` with `context` from the program's message loop. */
void link_later(void (*step)(void* context), void* context);
BOOL link_is_open(void);

/* Handles a line from the relay that is not a reply; FALSE for an unknown one. */
BOOL webview_event(char** fields, int count);
/* The relay went: the browser process is gone. */
void webview_browser_gone(void);

/* ---- the browser of the environment (engine_browser.c) ---- */

/* Asks the relay for the browser of `user_data_folder` (NULL: the runtime's default) with the
 * options' language and browser arguments; FALSE when the folder has no path on this machine. */
BOOL browser_request(const wchar_t* user_data_folder, ICoreWebView2EnvironmentOptions* options,
                     ReplyHandler on_reply, void* context);

/* ---- environment and controller (engine_environment.c) ---- */

extern ICoreWebView2Environment* the_environment;
extern ICoreWebView2Controller* the_controller;

/* ---- the web view (engine_webview.c) ---- */

extern ICoreWebView2* the_webview;
ICoreWebView2* webview_create(void);
BOOL webview_closed(void);
void webview_close(void);

/* ---- event arguments (engine_args.c) ---- */

ICoreWebView2NavigationStartingEventArgs* navigation_starting_args(const wchar_t* uri,
                                                                   BOOL redirected, UINT64 id);
BOOL navigation_cancelled(ICoreWebView2NavigationStartingEventArgs* args);
ICoreWebView2ContentLoadingEventArgs* loading_args(UINT64 id);
ICoreWebView2NavigationCompletedEventArgs* completed_args(BOOL success, UINT64 id);
ICoreWebView2NewWindowRequestedEventArgs* new_window_args(const wchar_t* uri);
BOOL new_window_handled(ICoreWebView2NewWindowRequestedEventArgs* args);
ICoreWebView2WebMessageReceivedEventArgs* message_args(wchar_t* source, wchar_t* json,
                                                       wchar_t* text);
ICoreWebView2ProcessFailedEventArgs* process_failed_args(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
ICoreWebView2ExecuteScriptResult* script_result(BOOL succeeded, wchar_t* json);

/* ---- web resources (engine_resource.c) ---- */

HRESULT STDMETHODCALLTYPE create_response(ICoreWebView2Environment10* self, IStream* content,
                                          int status, LPCWSTR reason, LPCWSTR headers,
                                          ICoreWebView2WebResourceResponse** response);
/* Raises a request the relay paused: its id, method, address, header lines, body ("-": none)
 * and resource context, as the relay sends them. */
void resource_requested(HandlerList* handlers, char** fields);

#endif
