/* What both engine libraries for Microsoft's loader share (the stand-in and the one that drives
 * Chromium): the interfaces their environment, controller, web view and settings objects answer
 * for, and the text conversions at the interfaces' edge. */
#ifndef ENGINE_COMMON_H
#define ENGINE_COMMON_H

#define COBJMACROS
#include <windows.h>
/* windows.h first: the SDK's header relies on its types. */
#include <WebView2.h>

/* Each list ends with NULL. */
extern const IID* const environment_interfaces[];
extern const IID* const controller_interfaces[];
extern const IID* const webview_interfaces[];
extern const IID* const settings_interfaces[];
extern const IID* const profile_interfaces[];
/* The web view's list, without ICoreWebView2_22 when the environment variable `older_runtime` is
 * set: then the web view is that of an older runtime, whose filter cannot ask for the requests of
 * service and shared workers. */
const IID* const* webview_interfaces_of_runtime(const char* older_runtime);

/* UTF-8 as UTF-16, with malloc. */
wchar_t* wide(const char* text);
/* A copy that the caller frees with CoTaskMemFree, as COM's out parameters are. */
wchar_t* com_copy(const wchar_t* text);

#endif
