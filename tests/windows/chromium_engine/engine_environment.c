/* The library's entry, the environment, the controller and the engine's window in the host. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine.h"

/* Builds the environment and controller objects that the program gets from the exported entry, and
   turns their calls into calls to the relay. The entry pins the library, opens the link, fills the
   interface tables and sends the browser request; environment_ready then hands the_environment to
   the program's handler. create_controller sends "open", and controller_ready makes a child window
   in the host before it hands over the_controller. The objects are single statics, so state such
   as the bounds, the private flag and the focus handlers is shared by whoever holds them. */
ICoreWebView2Environment* the_environment;
ICoreWebView2Controller* the_controller;

/* ---- controller options ---- */

static Object controller_options;
static ICoreWebView2ControllerOptionsVtbl controller_options_table;
static const IID* const controller_options_interfaces[] = {&IID_ICoreWebView2ControllerOptions,
                                                           NULL};
/* Belongs to the one static options object, so a value put here stays until the next put, also
   across calls of create_controller_options. */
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

/* ---- the engine's window: where focus and drops land, as the real engine's window ---- */

static HWND view_window;
/* Zeroed as statics, so each slot starts out NULL, which is what handler_add takes for free. */
static HandlerList got_focus, lost_focus;

static void raise_got_focus(void* unused) {
  (void)unused;
  RAISE(got_focus, ICoreWebView2FocusChangedEventHandler, the_controller, NULL);
}

static void raise_lost_focus(void* unused) {
  (void)unused;
  RAISE(lost_focus, ICoreWebView2FocusChangedEventHandler, the_controller, NULL);
}

static LRESULT CALLBACK view_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_SETFOCUS:
      /* SetFocus sends this message before it returns. Posting the event lets move_focus return to
         the program before the program's handler runs. */
      link_later(raise_got_focus, NULL);
      return 0;
    case WM_KILLFOCUS:
      link_later(raise_lost_focus, NULL);
      return 0;
    case WM_LBUTTONDOWN:
      /* Windows does not focus a child window merely because it is clicked; this call does it and
         leads on to the WM_SETFOCUS case above. */
      SetFocus(window);
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

static void create_view_window(HWND host) {
  /* GetModuleHandleW(NULL) is the program's executable, not this library. The class and the window
     below have to name the same instance, or the class is not found. */
  WNDCLASSW window_class = {.lpfnWndProc = view_procedure,
                            .hInstance = GetModuleHandleW(NULL),
                            .hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW),
                            .lpszClassName = L"ChromiumEngineView"};
  /* The result is not looked at: once the class exists a second registration fails, and
     CreateWindowExW uses the class already there. */
  RegisterClassW(&window_class);
  RECT client;
  GetClientRect(host, &client);
  /* A client rectangle starts at 0, 0, so its right and bottom are the width and height. The
     window therefore covers the host's whole client area until put_bounds moves it. */
  view_window =
      CreateWindowExW(0, window_class.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                      client.bottom, host, NULL, window_class.hInstance, NULL);
}

/* ---- controller ---- */

static Object controller;
static ICoreWebView2Controller4Vtbl controller_table;
/* Written only by put_bounds, so get_bounds answers from here without asking the window or the
   relay. */
static RECT bounds;
static BOOL external_drop = TRUE;

static HRESULT STDMETHODCALLTYPE get_webview(ICoreWebView2Controller4* self,
                                             ICoreWebView2** webview) {
  (void)self;
  if (webview == NULL) return E_POINTER;
  *webview = the_webview;
  /* The reference belongs to the caller, who has to release it, as COM asks for pointers handed
     out. */
  ICoreWebView2_AddRef(the_webview);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE put_visible(ICoreWebView2Controller4* self, BOOL visible) {
  (void)self;
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  /* SW_SHOWNA shows the window without activating it, so making the page visible does not pull the
     focus to it. */
  ShowWindow(view_window, visible ? SW_SHOWNA : SW_HIDE);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_bounds(ICoreWebView2Controller4* self, RECT* out) {
  (void)self;
  *out = bounds;
  return S_OK;
}

/* Headless, Chromium's page takes the size of the area it is given. */
static HRESULT STDMETHODCALLTYPE put_bounds(ICoreWebView2Controller4* self, RECT value) {
  (void)self;
  /* Refused before bounds, the window or the relay is touched, so get_bounds keeps its last value. */
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  bounds = value;
  /* A RECT holds edges, not sizes: {10, 20, 810, 620} places the window at 10, 20 with 800 by 600,
     and the relay is sent "800" and "600". */
  LONG width = value.right - value.left, height = value.bottom - value.top;
  MoveWindow(view_window, value.left, value.top, width, height, TRUE);
  /* An empty or inverted rectangle is still stored and given to the window, but the relay is not
     told. No reply handler is passed, so a reply to this call is ignored. */
  if (width > 0 && height > 0) link_call("resize", NULL, NULL, "%ld\t%ld", width, height);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE move_focus(ICoreWebView2Controller4* self,
                                            COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  (void)self, (void)reason;
  if (webview_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  /* The reason is not used, so moving forwards, backwards or by program ends the same way. The got
     focus event comes through WM_SETFOCUS in view_procedure. */
  SetFocus(view_window);
  return S_OK;
}

/* The page has no place on a screen: nothing follows the window. */
static HRESULT STDMETHODCALLTYPE parent_moved(ICoreWebView2Controller4* self) {
  (void)self;
  return webview_closed() ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : S_OK;
}

static HRESULT STDMETHODCALLTYPE close_controller(ICoreWebView2Controller4* self) {
  (void)self;
  say("controller close");
  webview_close();
  DestroyWindow(view_window);
  /* Windows may give the value of a destroyed handle to another window, so the old one must not be
     kept. */
  view_window = NULL;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE add_got_focus(ICoreWebView2Controller4* self,
                                               ICoreWebView2FocusChangedEventHandler* handler,
                                               EventRegistrationToken* token) {
  (void)self;
  /* The list takes its own reference to the handler, and the token it writes is what
     remove_got_focus needs to find it again. */
  return handler_add(&got_focus, handler, token);
}

static HRESULT STDMETHODCALLTYPE remove_got_focus(ICoreWebView2Controller4* self,
                                                  EventRegistrationToken token) {
  (void)self;
  return handler_remove(&got_focus, token);
}

static HRESULT STDMETHODCALLTYPE add_lost_focus(ICoreWebView2Controller4* self,
                                                ICoreWebView2FocusChangedEventHandler* handler,
                                                EventRegistrationToken* token) {
  (void)self;
  return handler_add(&lost_focus, handler, token);
}

static HRESULT STDMETHODCALLTYPE remove_lost_focus(ICoreWebView2Controller4* self,
                                                   EventRegistrationToken token) {
  (void)self;
  return handler_remove(&lost_focus, token);
}

static HRESULT STDMETHODCALLTYPE put_background(ICoreWebView2Controller4* self,
                                                COREWEBVIEW2_COLOR color) {
  (void)self;
  /* The order sent is red, green, blue, alpha, though the structure begins with alpha. Opaque
     orange with A 255, R 255, G 128, B 0 goes out as 255, 128, 0, 255. */
  link_call("background", NULL, NULL, "%d\t%d\t%d\t%d", color.R, color.G, color.B, color.A);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE put_external_drop(ICoreWebView2Controller4* self, BOOL allow) {
  (void)self;
  external_drop = allow;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_external_drop(ICoreWebView2Controller4* self, BOOL* allow) {
  (void)self;
  *allow = external_drop;
  return S_OK;
}

static void controller_init(void) {
  /* Has to come first: it writes every slot of the table, so a method set earlier would be
     replaced by unmapped. Slots not set below keep answering E_NOTIMPL. */
  table_init(&controller_table, sizeof controller_table);
  controller_table.get_CoreWebView2 = get_webview;
  controller_table.put_IsVisible = put_visible;
  controller_table.get_Bounds = get_bounds;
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
  controller_table.get_AllowExternalDrop = get_external_drop;
  /* No owner and no destroy function: the object counts its own references from 1, and reaching 0
     frees nothing, as its memory is static. */
  object_init(&controller, &controller_table, controller_interfaces, "controller", NULL, NULL);
  /* A derived COM interface begins with the methods of its base, so a caller holding the base
     pointer finds them in the same slots of the Controller4 table. */
  the_controller = (ICoreWebView2Controller*)&controller;
}

/* ---- environment ---- */

static Object environment;
static ICoreWebView2Environment10Vtbl environment_table;

static HRESULT STDMETHODCALLTYPE create_controller_options(ICoreWebView2Environment10* self,
                                                           ICoreWebView2ControllerOptions** out) {
  (void)self;
  *out = (ICoreWebView2ControllerOptions*)&controller_options;
  ICoreWebView2ControllerOptions_AddRef(*out);
  return S_OK;
}

/* Carries the parent from create_controller to controller_ready, whose context is already taken by
   the completion handler. */
static HWND host_window;

static void controller_ready(void* context, BOOL ok, char** fields, int count) {
  (void)fields, (void)count;
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler = context;
  /* The window must exist before the handler is invoked, since the handler may at once call
     methods such as put_bounds that use it. */
  if (ok) create_view_window(host_window);
  if (!ok) say("the relay could not open a page");
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_Invoke(handler, ok ? S_OK : E_FAIL,
                                                                   ok ? the_controller : NULL);
  /* Gives back the reference that create_controller took for the time of the call. It is dropped
     on failure too, as both outcomes pass here. */
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_Release(handler);
}

static HRESULT STDMETHODCALLTYPE create_controller(
    ICoreWebView2Environment10* self, HWND parent, ICoreWebView2ControllerOptions* options,
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  (void)self;
  /* IsWindow is false for NULL as well as for a destroyed window. Without a handler there would be
     nobody to give the controller to. */
  if (!IsWindow(parent) || handler == NULL) return E_INVALIDARG;
  /* Stays FALSE when the program passes no options, so the page is then opened as not private. */
  BOOL private_mode = FALSE;
  if (options != NULL)
    ICoreWebView2ControllerOptions_get_IsInPrivateModeEnabled(options, &private_mode);
  host_window = parent;
  /* The reply comes after this method has returned, when the program may have released its own
     reference; this one keeps the handler alive until controller_ready. */
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_AddRef(handler);
  /* A BOOL may hold a nonzero value other than 1, so it is reduced to 0 or 1 for the relay. S_OK
     below says only that the call was sent on; the outcome goes to the handler. */
  link_call("open", controller_ready, handler, "%d", private_mode ? 1 : 0);
  return S_OK;
}

static void environment_init(void) {
  table_init(&controller_options_table, sizeof controller_options_table);
  controller_options_table.put_IsInPrivateModeEnabled = put_in_private;
  controller_options_table.get_IsInPrivateModeEnabled = get_in_private;
  object_init(&controller_options, &controller_options_table, controller_options_interfaces,
              "controller options", NULL, NULL);
  table_init(&environment_table, sizeof environment_table);
  environment_table.CreateCoreWebView2ControllerOptions = create_controller_options;
  environment_table.CreateCoreWebView2ControllerWithOptions = create_controller;
  environment_table.CreateWebResourceResponse = create_response;
  object_init(&environment, &environment_table, environment_interfaces, "environment", NULL, NULL);
  the_environment = (ICoreWebView2Environment*)&environment;
}

/* The runtime refuses a second browser on a folder in use with other options with this code. */
static HRESULT refusal(char** fields, int count) {
  /* The relay's reason is the first field, in base64. With no fields it is NULL, the comparison is
     skipped and the result is E_FAIL. */
  char* reason = count > 0 ? base64_text(fields[0]) : NULL;
  HRESULT result = reason != NULL && strcmp(reason, "invalid state") == 0
                       ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE)
                       : E_FAIL;
  free(reason);
  return result;
}

static void environment_ready(void* context, BOOL ok, char** fields, int count) {
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler = context;
  HRESULT result = ok ? S_OK : refusal(fields, count);
  /* The code is printed in hex: ERROR_INVALID_STATE, 5023, wrapped as an HRESULT shows as
     0x8007139f. */
  if (FAILED(result)) say("environment refused: %#lx", (unsigned long)result);
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Invoke(
      handler, result, SUCCEEDED(result) ? the_environment : NULL);
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Release(handler);
}

/* What the loader calls once it has found this library in the runtime folder. */
__declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL check_running_instance, int runtime_type, const wchar_t* user_data_folder,
    ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  (void)check_running_instance, (void)runtime_type;
  if (handler == NULL) return E_INVALIDARG;
  /* The loader frees the library once this returns; its objects must outlive that. */
  HMODULE self;
  /* FROM_ADDRESS takes an address inside a module in place of its name, here that of a static in
     this library. PIN keeps the module loaded until the process ends, however often it is freed. */
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     (LPCWSTR)&environment, &self);
  /* Checked before the objects are set up and before the handler gains a reference, so a failure
     here leaves nothing to undo for the handler, which is not invoked. */
  if (!link_open()) return HRESULT_FROM_WIN32(ERROR_CONNECTION_REFUSED);
  /* The objects are set up before the browser is requested, because environment_ready hands out
     the_environment and the program may ask it for a controller straight away. */
  environment_init();
  controller_init();
  webview_create();
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_AddRef(handler);
  if (!browser_request(user_data_folder, options, environment_ready, handler)) {
    /* The request was not started, so the reference meant for environment_ready is given back here
       and the caller learns of it from the result alone. */
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Release(handler);
    return E_INVALIDARG;
  }
  return S_OK;
}

/* S_FALSE tells COM to keep the library loaded, in line with the pin taken by the entry. */
__declspec(dllexport) HRESULT STDMETHODCALLTYPE DllCanUnloadNow(void) { return S_FALSE; }
