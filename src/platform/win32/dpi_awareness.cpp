#include "platform/win32/dpi_awareness.h"

#include <shellscalingapi.h>

#include "util/system_procedure_windows.h"

namespace quarvex::platform::win32 {
namespace {

using util::find_system_procedure;

// Each of these is missing on some system the program runs on, hence the look-ups at run time.
using SetContextFunction = BOOL WINAPI(DPI_AWARENESS_CONTEXT context);
using SetAwarenessFunction = HRESULT WINAPI(PROCESS_DPI_AWARENESS awareness);
using SetAwareFunction = BOOL WINAPI();
using WindowDpiFunction = UINT WINAPI(HWND window);
using MonitorDpiFunction = HRESULT WINAPI(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* x,
                                          UINT* y);

// Each returns whether the system offers the function at all; what the call achieved does not
// matter: Wine, for one, offers SetProcessDpiAwarenessContext and always fails it, and its
// processes start per-monitor aware anyway.
bool set_awareness_context() {
  auto* set =
      find_system_procedure<SetContextFunction>(L"user32.dll", "SetProcessDpiAwarenessContext");
  if (set == nullptr) return false;
  if (!set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  }
  return true;
}

bool set_process_awareness() {
  auto* set = find_system_procedure<SetAwarenessFunction>(L"shcore.dll", "SetProcessDpiAwareness");
  if (set == nullptr) return false;
  set(PROCESS_PER_MONITOR_DPI_AWARE);
  return true;
}

void set_system_aware() {
  auto* set = find_system_procedure<SetAwareFunction>(L"user32.dll", "SetProcessDPIAware");
  if (set != nullptr) set();
}

UINT desktop_dpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

// The first kind the system offers is the one: a call that fails there does not try the next.
void declare_dpi_awareness() {
  if (set_awareness_context()) return;
  if (set_process_awareness()) return;
  set_system_aware();
}

UINT dpi_of_window(HWND window) {
  static auto* const dpi_for_window =
      find_system_procedure<WindowDpiFunction>(L"user32.dll", "GetDpiForWindow");
  if (dpi_for_window != nullptr) {
    if (const UINT dpi = dpi_for_window(window); dpi != 0) return dpi;
  }
  return dpi_of_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

UINT dpi_of_monitor(HMONITOR monitor) {
  static auto* const dpi_for_monitor =
      find_system_procedure<MonitorDpiFunction>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0;
  UINT y = 0;
  if (dpi_for_monitor != nullptr &&
      SUCCEEDED(dpi_for_monitor(monitor, MDT_EFFECTIVE_DPI, &x, &y))) {
    return x;
  }
  return desktop_dpi();
}

}  // namespace quarvex::platform::win32
