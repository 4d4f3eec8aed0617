/*
 * Holds the lists of interface identifiers that the engine's COM objects answer to, and two
 * helpers for wide strings. Each list ends with NULL, and object setup code such as
 * settings_create passes one to object_init along with the object's table. The web view's list
 * goes through a function that can leave out its newest version, depending on an environment
 * variable. The two string helpers differ in their allocator, which decides how the result has to
 * be freed.
 */
#include "engine_common.h"

#include <stdlib.h>
#include <string.h>

const IID* const environment_interfaces[] = {&IID_ICoreWebView2Environment,
                                             &IID_ICoreWebView2Environment2,
                                             &IID_ICoreWebView2Environment3,
                                             &IID_ICoreWebView2Environment4,
                                             &IID_ICoreWebView2Environment5,
                                             &IID_ICoreWebView2Environment6,
                                             &IID_ICoreWebView2Environment7,
                                             &IID_ICoreWebView2Environment8,
                                             &IID_ICoreWebView2Environment9,
                                             &IID_ICoreWebView2Environment10,
                                             NULL};

const IID* const controller_interfaces[] = {
    &IID_ICoreWebView2Controller, &IID_ICoreWebView2Controller2, &IID_ICoreWebView2Controller3,
    &IID_ICoreWebView2Controller4, NULL};

/* Each version has an entry of its own because a program may ask for any of them. A new entry goes
   before the NULL, and the table behind the object has to be at least of that version. */
const IID* const webview_interfaces[] = {&IID_ICoreWebView2,
                                         &IID_ICoreWebView2_2,
                                         &IID_ICoreWebView2_3,
                                         &IID_ICoreWebView2_4,
                                         &IID_ICoreWebView2_5,
                                         &IID_ICoreWebView2_6,
                                         &IID_ICoreWebView2_7,
                                         &IID_ICoreWebView2_8,
                                         &IID_ICoreWebView2_9,
                                         &IID_ICoreWebView2_10,
                                         &IID_ICoreWebView2_11,
                                         &IID_ICoreWebView2_12,
                                         &IID_ICoreWebView2_13,
                                         &IID_ICoreWebView2_14,
                                         &IID_ICoreWebView2_15,
                                         &IID_ICoreWebView2_16,
                                         &IID_ICoreWebView2_17,
                                         &IID_ICoreWebView2_18,
                                         &IID_ICoreWebView2_19,
                                         &IID_ICoreWebView2_20,
                                         &IID_ICoreWebView2_21,
                                         &IID_ICoreWebView2_22,
                                         NULL};

const IID* const settings_interfaces[] = {&IID_ICoreWebView2Settings,  &IID_ICoreWebView2Settings2,
                                          &IID_ICoreWebView2Settings3, &IID_ICoreWebView2Settings4,
                                          &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6,
                                          &IID_ICoreWebView2Settings7, &IID_ICoreWebView2Settings8,
                                          &IID_ICoreWebView2Settings9, NULL};

const IID* const profile_interfaces[] = {&IID_ICoreWebView2Profile, NULL};

/* The variable's name comes from the caller and only its presence counts: asked with no buffer,
   Windows answers the size needed, which is 1 for an empty value and 0 for an unset one. When it
   is set, 21 of the 22 identifiers are kept. */
const IID* const* webview_interfaces_of_runtime(const char* older_runtime) {
  /* Static because the caller keeps the pointer after the return. It is as long as the full list,
     so the kept entries and the NULL fit even if nothing is left out. */
  static const IID* without_22[sizeof webview_interfaces / sizeof *webview_interfaces];
  if (GetEnvironmentVariableA(older_runtime, NULL, 0) == 0) return webview_interfaces;
  size_t kept = 0;
  for (const IID* const* next = webview_interfaces; *next != NULL; ++next) {
    if (!IsEqualIID(*next, &IID_ICoreWebView2_22)) without_22[kept++] = *next;
  }
  without_22[kept] = NULL;
  return without_22;
}

/* The length of -1 includes the terminator in the size: "null" gives 5 units. The caller releases
   the result with free. */
wchar_t* wide(const char* text) {
  int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
  wchar_t* result = malloc((size_t)size * sizeof *result);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, result, size);
  return result;
}

/* For strings handed to the program, which releases them with CoTaskMemFree; memory from malloc
   would not do. The size is in bytes with the terminator: "about:blank" has 11 characters and
   takes 24 bytes. The text must not be null, so get_source and get_title put in a default first. */
wchar_t* com_copy(const wchar_t* text) {
  size_t bytes = (wcslen(text) + 1) * sizeof *text;
  wchar_t* copy = CoTaskMemAlloc(bytes);
  memcpy(copy, text, bytes);
  return copy;
}
