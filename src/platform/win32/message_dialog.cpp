#include "platform/win32/message_dialog.h"

#include <windows.h>
// windows.h first: the control headers rely on its types.
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

// A clicked link opens with the system's default action, in the user's browser.
HRESULT CALLBACK on_notification(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    ShellExecuteW(nullptr, nullptr, reinterpret_cast<const wchar_t*>(lparam), nullptr, nullptr,
                  SW_SHOWNORMAL);
  }
  return S_OK;
}

}  // namespace

void show_task_dialog(const window::MessageDialog& dialog) {
  const std::wstring title = to_wide(dialog.title);
  const std::wstring content = to_wide(dialog.content);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = title.c_str();
  // The only icon a message dialog of the core has.
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = content.c_str();
  if (dialog.links_enabled) {
    config.dwFlags |= TDF_ENABLE_HYPERLINKS;
    config.pfCallback = on_notification;
  }
  if (dialog.cancellable) config.dwFlags |= TDF_ALLOW_DIALOG_CANCELLATION;
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace quarvex::platform::win32
