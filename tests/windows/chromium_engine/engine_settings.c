/* The web view's settings and profile. A headless page has no status bar, context menu, zoom
 * control, developer tools window, pinch or swipe gestures and no window frame of its own: those
 * flags are kept and read back but change nothing there. The colour scheme and the user agent
 * reach the page. */
#include "engine.h"

/* Static storage keeps the pointer from settings_create valid for the life of the process, so the
   flags and this object are shared by everything that holds it. */
static Object settings;
static ICoreWebView2Settings9Vtbl settings_table;

/* Makes one static variable and its put and get pair. The putter stores the BOOL exactly as given,
   so a value of 2 reads back as 2. The getter refuses a null pointer before writing. Until the
   first put, a get answers the initial value. */
#define FLAG_SETTING(name, initial)                                                        \
  static BOOL name##_value = initial;                                                      \
  static HRESULT STDMETHODCALLTYPE put_##name(ICoreWebView2Settings9* self, BOOL value) {  \
    (void)self;                                                                            \
    name##_value = value;                                                                  \
    return S_OK;                                                                           \
  }                                                                                        \
  static HRESULT STDMETHODCALLTYPE get_##name(ICoreWebView2Settings9* self, BOOL* value) { \
    (void)self;                                                                            \
    if (value == NULL) return E_POINTER;                                                   \
    *value = name##_value;                                                                 \
    return S_OK;                                                                           \
  }
FLAG_SETTING(IsStatusBarEnabled, TRUE)
FLAG_SETTING(AreDefaultContextMenusEnabled, TRUE)
FLAG_SETTING(IsZoomControlEnabled, TRUE)
FLAG_SETTING(AreDevToolsEnabled, TRUE)
FLAG_SETTING(IsScriptEnabled, TRUE)
FLAG_SETTING(IsPinchZoomEnabled, TRUE)
FLAG_SETTING(IsSwipeNavigationEnabled, TRUE)
FLAG_SETTING(IsNonClientRegionSupportEnabled, FALSE)

#define HOOK_SETTING(name)                \
  settings_table.put_##name = put_##name; \
  settings_table.get_##name = get_##name;

/* Scripts off would stop the bridge itself; no program of this kind asks for it. */
static HRESULT STDMETHODCALLTYPE put_scripts(ICoreWebView2Settings9* self, BOOL value) {
  /* The request is only logged. The value still goes through the generated putter, so the call
     succeeds and IsScriptEnabled then reads back FALSE. */
  if (!value) say("unmapped call on settings: scripts off");
  return put_IsScriptEnabled(self, value);
}

static wchar_t* user_agent;

static HRESULT STDMETHODCALLTYPE put_user_agent(ICoreWebView2Settings9* self, LPCWSTR value) {
  (void)self;
  /* A null is refused before the free, so a rejected call leaves the stored agent as it was. */
  if (value == NULL) return E_INVALIDARG;
  free(user_agent);
  user_agent = _wcsdup(value);
  /* Base64 keeps tabs and line ends out of the command, where they would be taken for separators. */
  char* agent = wide_base64(value);
  link_call("userAgent", NULL, NULL, "%s", agent);
  free(agent);
  return S_OK;
}

/* ---- profile ---- */

static Object profile;
static ICoreWebView2ProfileVtbl profile_table;

static HRESULT STDMETHODCALLTYPE put_color_scheme(ICoreWebView2Profile* self,
                                                  COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) {
  (void)self;
  /* Any scheme other than light or dark, the automatic one included, sends an empty field. */
  const char* media = scheme == COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT  ? "light"
                      : scheme == COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK ? "dark"
                                                                           : "";
  link_call("colorScheme", NULL, NULL, "%s", media);
  return S_OK;
}

ICoreWebView2Settings* settings_create(void) {
  /* The table is initialised first and the slots are filled afterwards, so the assignments below
     are the last word on each slot. */
  table_init(&settings_table, sizeof settings_table);
  /* The hook for IsScriptEnabled installs the generated putter, and put_scripts replaces it after
     the last hook. Moving that replacement above the hooks would lose the log line. */
  HOOK_SETTING(IsStatusBarEnabled)
  HOOK_SETTING(AreDefaultContextMenusEnabled)
  HOOK_SETTING(IsZoomControlEnabled)
  HOOK_SETTING(AreDevToolsEnabled)
  HOOK_SETTING(IsScriptEnabled)
  HOOK_SETTING(IsPinchZoomEnabled)
  HOOK_SETTING(IsSwipeNavigationEnabled)
  HOOK_SETTING(IsNonClientRegionSupportEnabled)
  settings_table.put_IsScriptEnabled = put_scripts;
  settings_table.put_UserAgent = put_user_agent;
  /* The table has the layout of version 9. Each settings version extends the one before, so one
     table serves all the versions in settings_interfaces. */
  object_init(&settings, &settings_table, settings_interfaces, "settings", NULL, NULL);
  return (ICoreWebView2Settings*)&settings;
}

ICoreWebView2Profile* profile_create(void) {
  table_init(&profile_table, sizeof profile_table);
  profile_table.put_PreferredColorScheme = put_color_scheme;
  object_init(&profile, &profile_table, profile_interfaces, "profile", NULL, NULL);
  return (ICoreWebView2Profile*)&profile;
}
