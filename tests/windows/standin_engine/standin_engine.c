/* The library's entry, the environment and the controller. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "standin.h"
#include "standin_resource.h"

ICoreWebView2Environment* the_environment;
ICoreWebView2Controller* the_controller;
HWND the_host;

static ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environment_done;
static ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* controller_done;

/* ---- controller options ---- */

static Object controller_options;
static ICoreWebView2ControllerOptionsVtbl controller_options_table;
static const IID* const controller_options_interfaces[] = {&IID_ICoreWebView2ControllerOptions,
                                                           NULL};
static BOOL in_private;

static HRESULT STDMETHODCALLTYPE put_in_private(ICoreWebView2ControllerOptions* self, BOOL value) {
  (void)self;
  in_private = value;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_in_private(ICoreWebView2ControllerOptions* self, BOOL* value) {
  (void)self;
  *value = in_private;
  return S_OK;
}

/* ---- controller ---- */

static Object controller;
static ICoreWebView2Controller4Vtbl controller_table;

static HRESULT STDMETHODCALLTYPE get_webview(ICoreWebView2Controller4* self,
                                             ICoreWebView2** webview) {
  (void)self;
  *webview = hand_out(the_webview);
  return S_OK;
}

/* The reference: after Close every method fails. */
static BOOL closed;
static HRESULT refuse_when_closed(const char* call) {
  if (!closed) return S_OK;
  fault("%s on a closed controller", call);
  return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

static HRESULT STDMETHODCALLTYPE put_visible(ICoreWebView2Controller4* self, BOOL visible) {
  (void)self;
  if (FAILED(refuse_when_closed("put_IsVisible"))) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  say("controller visible %d", visible);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE put_bounds(ICoreWebView2Controller4* self, RECT bounds) {
  (void)self;
  if (FAILED(refuse_when_closed("put_Bounds"))) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  check_outside_resource_event("put_Bounds");
  say("controller bounds %ld,%ld,%ld,%ld", bounds.left, bounds.top, bounds.right, bounds.bottom);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE move_focus(ICoreWebView2Controller4* self,
                                            COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  (void)self;
  say("controller move focus %d", reason);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE parent_moved(ICoreWebView2Controller4* self) {
  (void)self;
  say("controller parent moved");
  return S_OK;
}

/* The engine's windows live in the host: destroying it first pulls them from under the engine. */
static HRESULT STDMETHODCALLTYPE close_controller(ICoreWebView2Controller4* self) {
  (void)self;
  if (!IsWindow(the_host)) fault("controller closed after its host window was destroyed");
  if (closed) return S_OK;
  closed = TRUE;
  say("controller close");
  resource_requests_close();
  /* The engine takes its windows out of the host as it closes. */
  engine_window_destroy();
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE add_got_focus(ICoreWebView2Controller4* self,
                                               ICoreWebView2FocusChangedEventHandler* handler,
                                               EventRegistrationToken* token) {
  (void)self;
  return handler_add(&handlers.got_focus, handler, token);
}

static HRESULT STDMETHODCALLTYPE add_lost_focus(ICoreWebView2Controller4* self,
                                                ICoreWebView2FocusChangedEventHandler* handler,
                                                EventRegistrationToken* token) {
  (void)self;
  return handler_add(&handlers.lost_focus, handler, token);
}

static HRESULT STDMETHODCALLTYPE remove_got_focus(ICoreWebView2Controller4* self,
                                                  EventRegistrationToken token) {
  (void)self;
  handler_remove(&handlers.got_focus, token);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE remove_lost_focus(ICoreWebView2Controller4* self,
                                                   EventRegistrationToken token) {
  (void)self;
  handler_remove(&handlers.lost_focus, token);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE put_background(ICoreWebView2Controller4* self,
                                                COREWEBVIEW2_COLOR color) {
  (void)self;
  say("controller background %d,%d,%d,%d", color.R, color.G, color.B, color.A);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE put_external_drop(ICoreWebView2Controller4* self, BOOL allow) {
  (void)self;
  say("controller allow external drop %d", allow);
  return S_OK;
}

static void controller_init(void) {
  table_init(&controller_table, sizeof controller_table);
  controller_table.get_CoreWebView2 = get_webview;
  controller_table.put_IsVisible = put_visible;
  controller_table.put_Bounds = put_bounds;
  controller_table.MoveFocus = move_focus;
  controller_table.NotifyParentWindowPositionChanged = parent_moved;
  controller_table.Close = close_controller;
  controller_table.add_GotFocus = add_got_focus;
  controller_table.add_LostFocus = add_lost_focus;
  controller_table.remove_GotFocus = remove_got_focus;
  controller_table.remove_LostFocus = remove_lost_focus;
  controller_table.put_DefaultBackgroundColor = put_background;
  controller_table.put_AllowExternalDrop = put_external_drop;
  object_init(&controller, &controller_table, controller_interfaces);
  the_controller = (ICoreWebView2Controller*)&controller;
}

/* ---- environment ---- */

static Object environment;
static ICoreWebView2Environment10Vtbl environment_table;

static HRESULT STDMETHODCALLTYPE create_controller_options(ICoreWebView2Environment10* self,
                                                           ICoreWebView2ControllerOptions** out) {
  (void)self;
  *out = hand_out(&controller_options);
  return S_OK;
}

/* How the run plays the engine's start, from STANDIN_START: "never-environment" and
 * "never-controller" never complete that step, as reported of a second process on a user-data
 * folder. A code such as 0x8007139F fails the environment's creation with it, as the runtime does
 * for a folder in use with other options (ERROR_INVALID_STATE) or an unwritable one
 * (E_ACCESSDENIED): "returns-<code>" from the entry the loader calls, "<code>" through the
 * completion (measured: Microsoft's loader then answers ERROR_FILE_NOT_FOUND itself, having no
 * other runtime to try). Which of the two the real runtime does for which code, and what it does
 * meanwhile (its processes, the folder's lock), is not shown. */
static const char* start_play(void) {
  static char value[32];
  if (GetEnvironmentVariableA("STANDIN_START", value, sizeof value) == 0) value[0] = '\0';
  return value;
}

static BOOL start_played_as(const char* play) { return strcmp(start_play(), play) == 0; }

static const char kReturned[] = "returns-";

static HRESULT code_of(const char* text) {
  return strncmp(text, "0x", 2) == 0 ? (HRESULT)strtoul(text, NULL, 16) : S_OK;
}

static HRESULT start_returns(void) {
  const char* play = start_play();
  return strncmp(play, kReturned, sizeof kReturned - 1) == 0 ? code_of(play + sizeof kReturned - 1)
                                                             : S_OK;
}

static HRESULT start_completes_with(void) { return code_of(start_play()); }

static void complete_controller(void) {
  say("controller created");
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_Invoke(controller_done, S_OK,
                                                                   the_controller);
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_Release(controller_done);
}

static HRESULT STDMETHODCALLTYPE create_controller(
    ICoreWebView2Environment10* self, HWND parent, ICoreWebView2ControllerOptions* options,
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  (void)self;
  BOOL private_mode = FALSE;
  ICoreWebView2ControllerOptions_get_IsInPrivateModeEnabled(options, &private_mode);
  wchar_t class_name[64] = L"";
  GetClassNameW(parent, class_name, 64);
  char* parent_class = narrow(class_name);
  say("create controller in %s, in private %d", parent_class, private_mode);
  free(parent_class);
  if (the_host != NULL) say("controller host %s", parent == the_host ? "kept" : "replaced");
  the_host = parent;
  engine_window_create();
  controller_done = handler;
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_AddRef(handler);
  if (start_played_as("never-controller")) return S_OK;
  later(20, complete_controller);
  return S_OK;
}

/* ---- the engine's own window inside the host, where drops land ---- */

static HWND engine_window;
static const wchar_t engine_window_class[] = L"StandInEngineWindow";
/* Where OLE keeps a window's drop target, on Windows as under Wine. */
static const wchar_t drop_target_property[] = L"OleDropTargetInterface";

/* The reference: a drop target must be revoked before its window is destroyed, or OLE keeps it. */
static LRESULT CALLBACK engine_window_procedure(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  if (message == WM_NCDESTROY && GetPropW(window, drop_target_property) != NULL)
    fault("engine window destroyed with a drop target still registered");
  return DefWindowProcW(window, message, wparam, lparam);
}

void engine_window_create(void) {
  static BOOL registered;
  if (!registered) {
    WNDCLASSW window_class = {.lpfnWndProc = engine_window_procedure,
                              .hInstance = GetModuleHandleW(NULL),
                              .lpszClassName = engine_window_class};
    registered = RegisterClassW(&window_class) != 0;
  }
  engine_window = CreateWindowExW(0, engine_window_class, L"engine", WS_CHILD | WS_VISIBLE, 0, 0,
                                  10, 10, the_host, NULL, GetModuleHandleW(NULL), NULL);
}

void engine_window_destroy(void) {
  if (engine_window != NULL) DestroyWindow(engine_window);
  engine_window = NULL;
}

BOOL engine_window_takes_drops(void) {
  return engine_window != NULL && GetPropW(engine_window, drop_target_property) != NULL;
}

extern HRESULT STDMETHODCALLTYPE create_response(ICoreWebView2Environment10* self, IStream* content,
                                                 int status, LPCWSTR reason, LPCWSTR headers,
                                                 ICoreWebView2WebResourceResponse** response);

static void environment_init(void) {
  table_init(&controller_options_table, sizeof controller_options_table);
  controller_options_table.put_IsInPrivateModeEnabled = put_in_private;
  controller_options_table.get_IsInPrivateModeEnabled = get_in_private;
  object_init(&controller_options, &controller_options_table, controller_options_interfaces);
  table_init(&environment_table, sizeof environment_table);
  environment_table.CreateCoreWebView2ControllerOptions = create_controller_options;
  environment_table.CreateCoreWebView2ControllerWithOptions = create_controller;
  environment_table.CreateWebResourceResponse = create_response;
  object_init(&environment, &environment_table, environment_interfaces);
  the_environment = (ICoreWebView2Environment*)&environment;
}

static void say_options(const wchar_t* user_data_folder, ICoreWebView2EnvironmentOptions* options) {
  char* folder = narrow(user_data_folder);
  say("environment user data folder %s", folder);
  free(folder);
  if (options == NULL) return;
  LPWSTR text = NULL;
  ICoreWebView2EnvironmentOptions_get_AdditionalBrowserArguments(options, &text);
  char* arguments = narrow(text);
  say("environment browser arguments %s", arguments);
  free(arguments);
  CoTaskMemFree(text);
  ICoreWebView2EnvironmentOptions_get_Language(options, &text);
  char* language = narrow(text);
  say("environment language %s", language);
  free(language);
  CoTaskMemFree(text);
  ICoreWebView2EnvironmentOptions6* options6 = NULL;
  BOOL extensions = -1;
  if (SUCCEEDED(ICoreWebView2EnvironmentOptions_QueryInterface(
          options, &IID_ICoreWebView2EnvironmentOptions6, (void**)&options6))) {
    ICoreWebView2EnvironmentOptions6_get_AreBrowserExtensionsEnabled(options6, &extensions);
  }
  say("environment browser extensions %d", extensions);
}

static void complete_environment(void) {
  const HRESULT failure = start_completes_with();
  if (FAILED(failure)) {
    say("environment failed 0x%08lX", (unsigned long)failure);
  } else {
    say("environment created");
  }
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Invoke(
      environment_done, failure, FAILED(failure) ? NULL : the_environment);
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Release(environment_done);
}

/* A second start, after the browser process exited, gets the same objects back as new ones: the
 * program must have let go of every reference to the old ones first, as it must of a real
 * engine's before it makes another on the same user-data folder. */
static void start_objects(void) {
  static BOOL started;
  if (!started) {
    started = TRUE;
    environment_init();
    controller_init();
    webview_create();
    return;
  }
  say("engine started again");
  objects_check_released();
  closed = FALSE;
}

/* What the loader calls once it has found this library in the runtime folder. */
__declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL check_running_instance, int runtime_type, const wchar_t* user_data_folder,
    ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  (void)check_running_instance, (void)runtime_type;
  /* The loader frees the library once this returns; its objects must outlive that. */
  HMODULE self;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     (LPCWSTR)&environment, &self);
  start_objects();
  say_options(user_data_folder, options);
  if (FAILED(start_returns())) {
    say("environment refused 0x%08lX", (unsigned long)start_returns());
    return start_returns();
  }
  environment_done = handler;
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_AddRef(handler);
  /* Later, as the real engine does: the program must keep its messages flowing meanwhile. */
  if (!start_played_as("never-environment")) later(20, complete_environment);
  return S_OK;
}

__declspec(dllexport) HRESULT STDMETHODCALLTYPE DllCanUnloadNow(void) { return S_FALSE; }
