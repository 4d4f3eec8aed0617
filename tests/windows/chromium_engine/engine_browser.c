/* The browser an environment asks the relay for: its user-data folder as a path of this machine,
 * its language and its browser arguments. The relay starts Chromium with them, or shares the one
 * running on that folder when its options are the same. */
#include <stdlib.h>

#include "engine.h"

typedef char*(CDECL* UnixFileName)(LPCWSTR);

/* Without a folder the runtime keeps its data next to the program, in "<program>.WebView2". */
static wchar_t* folder_or_default(const wchar_t* user_data_folder) {
  if (user_data_folder != NULL && user_data_folder[0] != L'\0') return _wcsdup(user_data_folder);
  wchar_t program[MAX_PATH + 1];
  DWORD length = GetModuleFileNameW(NULL, program, MAX_PATH);
  program[length] = L'\0';
  wchar_t* folder = malloc((length + sizeof ".WebView2") * sizeof *folder);
  wcscpy(folder, program);
  wcscat(folder, L".WebView2");
  return folder;
}

/* Wine's own export names the Unix path behind a Windows one; the relay runs outside Wine. */
static char* unix_folder(const wchar_t* user_data_folder) {
  UnixFileName unix_file_name = (UnixFileName)(void (*)(void))GetProcAddress(
      GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
  wchar_t* folder = folder_or_default(user_data_folder);
  char* name = unix_file_name != NULL ? unix_file_name(folder) : NULL;
  free(folder);
  if (name == NULL) return NULL;
  char* field = text_base64(name);
  HeapFree(GetProcessHeap(), 0, name);
  return field;
}

/* A COM string of the options as a field; the string is freed. */
static char* option_field(LPWSTR value) {
  char* field = wide_base64(value != NULL ? value : L"");
  CoTaskMemFree(value);
  return field;
}

BOOL browser_request(const wchar_t* user_data_folder, ICoreWebView2EnvironmentOptions* options,
                     ReplyHandler on_reply, void* context) {
  char* folder = unix_folder(user_data_folder);
  if (folder == NULL) return FALSE;
  LPWSTR language = NULL, arguments = NULL;
  if (options != NULL) {
    ICoreWebView2EnvironmentOptions_get_Language(options, &language);
    ICoreWebView2EnvironmentOptions_get_AdditionalBrowserArguments(options, &arguments);
  }
  char* language_text = option_field(language);
  char* arguments_text = option_field(arguments);
  link_call("environment", on_reply, context, "%s\t%s\t%s", folder, language_text, arguments_text);
  free(folder);
  free(language_text);
  free(arguments_text);
  return TRUE;
}
