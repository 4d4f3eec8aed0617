/* A stand-in for the web engine's runtime library, for the checks under Wine where no runtime can
 * be installed. Microsoft's loader starts it like the real one; it implements the environment,
 * controller and web view interfaces the program uses, writes each call it receives to standard
 * error as a line starting with "engine: ", and plays a page (standin_page.c). */
#ifndef STANDIN_H
#define STANDIN_H

#include "engine_common.h"

/* Every object of the stand-in: its interface table first, then the interfaces it answers for,
 * each a prefix of that table. Objects live as long as the process, but count their references
 * as COM's rules have them: one the stand-in holds itself, one more for each AddRef, each
 * QueryInterface and each object handed out. A Release beyond those is a fault at once; a
 * reference still held once the web view has gone is one at objects_check_released. */
typedef struct Object {
  const void* table;
  const IID* const* interfaces;
  const char* name;
  LONG references;
  struct Object* next;
} Object;

void object_register(Object* object, const void* table, const IID* const* interfaces,
                     const char* name);
#define object_init(object, table, interfaces) object_register(object, table, interfaces, #object)
/* AddRefs `object` for a caller that receives it through an out parameter. */
void* hand_out(void* object);
void objects_check_released(void);
/* Sets every entry of an interface table to a function that answers E_NOTIMPL, and the three
 * IUnknown entries to the shared ones. */
void table_init(void* table, size_t size);

void say(const char* format, ...);
/* Something the real engine would refuse or do otherwise; the checks fail on any such line. */
#define fault(...) say("fault: " __VA_ARGS__)
char* narrow(const wchar_t* text);
/* Runs `step` on the program's own message loop after `milliseconds`, as the engine raises its
 * events and completions: never inside the call that caused them. */
void later(UINT milliseconds, void (*step)(void));
void later_with(UINT milliseconds, void (*step)(void*), void* context);

/* The reference forbids a WebResourceRequested handler to call back into the engine or to run a
 * message loop: `what` done while one runs is a fault. */
void check_outside_resource_event(const char* what);

/* The handlers added for one event; tokens are their places plus one. */
#define MAX_HANDLERS 4
typedef struct HandlerList {
  void* items[MAX_HANDLERS];
} HandlerList;

HRESULT handler_add(HandlerList* list, void* handler, EventRegistrationToken* token);
void handler_remove(HandlerList* list, EventRegistrationToken token);
/* Calls every handler of `list`, an interface of type `Type`, with the arguments. */
#define RAISE(list, Type, ...)                                      \
  for (int raise_slot = 0; raise_slot < MAX_HANDLERS; ++raise_slot) \
    if ((list).items[raise_slot] != NULL)                           \
  Type##_Invoke((Type*)(list).items[raise_slot], __VA_ARGS__)

/* Handlers the web view holds, by event. */
typedef struct Handlers {
  HandlerList web_message;
  HandlerList resource;
  HandlerList close;
  HandlerList content_loading;
  HandlerList navigation_completed;
  HandlerList navigation_starting;
  HandlerList new_window;
  HandlerList fullscreen;
  HandlerList got_focus;
  HandlerList lost_focus;
  HandlerList process_failed;
} Handlers;

extern Handlers handlers;
extern ICoreWebView2Environment* the_environment;
extern ICoreWebView2Controller* the_controller;
extern ICoreWebView2* the_webview;
extern HWND the_host;

ICoreWebView2* webview_create(void);
void webview_set_source(const wchar_t* uri);
BOOL webview_contains_fullscreen_element(void);
void webview_set_fullscreen_element(BOOL contains);
/* The invoke key the bridge scripts carry; empty before they were added. */
const char* webview_invoke_key(void);
/* Hex digits of the token that the bridge's ipc global draws for each document, and the page
 * function with which the shell runs a reply only in the document holding that token. */
#define DOCUMENT_TOKEN_LENGTH 32
#define DOCUMENT_REPLY_FUNCTION "__SHELL_DOCUMENT_REPLY__"
/* The current document's token; empty where the bridge draws none. */
const char* webview_document_token(void);
/* Document-creation scripts added whose completion has not run yet. */
int webview_scripts_pending(void);

/* The engine's own window inside the host, where drops land; the engine destroys it as it closes
 * and may replace it, as after a process change. */
void engine_window_create(void);
void engine_window_destroy(void);
/* Whether the current one holds a drop target. */
BOOL engine_window_takes_drops(void);

/* The page: starts once the program navigates. */
void page_play(const wchar_t* address);
/* The host asked for the current page again. */
void page_reload(void);

#endif
