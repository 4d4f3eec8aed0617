#pragma once

#include <windows.h>

namespace quarvex::platform::win32 {

inline constexpr wchar_t kWebViewHostClass[] = L"SHELL_WEBVIEW";

// Registers the class of the top-level windows under `name`. A failed registration (the class
// exists already, for one) is ignored: creating a window of the class reports the problem.
void register_window_class(const wchar_t* name, WNDPROC procedure);

// The class of the child window that holds a web view.
void register_webview_host_class();

}  // namespace quarvex::platform::win32
