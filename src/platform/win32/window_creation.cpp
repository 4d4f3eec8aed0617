/*
 * Turns the core's window plan into a native window that stays hidden. create_top_level_window()
 * translates the plan's flags into Win32 style bits, works out the outer size at the planned
 * monitor's DPI and creates the window under a class it registers first. outer_size() also serves
 * later resizes of a living window. User32 functions that older systems may lack are looked up at
 * run time, and their absence is tolerated.
 */
#include "platform/win32/window_creation.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/win32/dpi_awareness.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_classes.h"
#include "util/system_procedure_windows.h"

namespace quarvex::platform::win32 {
namespace {

using util::find_system_procedure;
using window::ExtendedStyle;
using window::WindowStyle;

using AdjustForDpiFunction = BOOL WINAPI(RECT* rect, DWORD styles, BOOL menu, DWORD extended_styles,
                                         UINT dpi);
using RegisterTouchFunction = BOOL WINAPI(HWND window, ULONG flags);

// Combines the bits of the flags that are set; a flag missing from the table adds nothing. Caption
// and size box, for example, give 0x00C00000 | 0x00040000 = 0x00C40000.
template <typename Flag>
DWORD translate(const window::FlagSet<Flag>& flags,
                std::initializer_list<std::pair<Flag, DWORD>> table) {
  DWORD native = 0;
  for (const auto& [flag, bits] : table) {
    if (flags.contains(flag)) native |= bits;
  }
  return native;
}

// No window exists yet whose DPI could be asked, so it comes from the planned monitor's scale:
// 1.25 * 96 = 120. Rounding matters for odd scales: 1.1 * 96 = 105.6 gives 106, where a plain cast
// would give 105.
UINT planned_dpi(const window::WindowPlan& plan) {
  const double scale = window::scale_factor_of(plan.placement.monitor);
  return static_cast<UINT>(std::lround(scale * USER_DEFAULT_SCREEN_DPI));
}

}  // namespace

DWORD native_styles(const window::WindowPlan& plan) {
  return translate(plan.styles, {{WindowStyle::kCaption, WS_CAPTION},
                                 {WindowStyle::kSystemMenu, WS_SYSMENU},
                                 {WindowStyle::kClipSiblings, WS_CLIPSIBLINGS},
                                 {WindowStyle::kSizeBox, WS_SIZEBOX},
                                 {WindowStyle::kMaximizeBox, WS_MAXIMIZEBOX},
                                 {WindowStyle::kMinimizeBox, WS_MINIMIZEBOX}});
}

DWORD native_extended_styles(const window::WindowPlan& plan) {
  return translate(plan.extended_styles, {{ExtendedStyle::kAcceptFiles, WS_EX_ACCEPTFILES},
                                          {ExtendedStyle::kWindowEdge, WS_EX_WINDOWEDGE},
                                          {ExtendedStyle::kAppWindow, WS_EX_APPWINDOW},
                                          {ExtendedStyle::kTopmost, WS_EX_TOPMOST}});
}

// Frames grow with the DPI; systems without the per-DPI measure size them at the system's.
SIZE outer_size(SIZE client, DWORD styles, DWORD extended_styles, UINT dpi) {
  static auto* const adjust_for_dpi =
      find_system_procedure<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  // The client area starts at 0,0, so the frame pushes left and top below zero. With a frame of 8
  // pixels at the sides and bottom and 31 at the top, 800 by 600 becomes -8,-31 to 808,608, which
  // is 816 by 639.
  RECT rect{0, 0, client.cx, client.cy};
  if (adjust_for_dpi == nullptr || !adjust_for_dpi(&rect, styles, FALSE, extended_styles, dpi)) {
    AdjustWindowRectEx(&rect, styles, FALSE, extended_styles);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

util::Result<HWND> create_top_level_window(const window::WindowPlan& plan, WNDPROC procedure) {
  const std::wstring class_name = to_wide(plan.class_name);
  register_window_class(class_name.c_str(), procedure);
  const DWORD styles = native_styles(plan);
  const DWORD extended_styles = native_extended_styles(plan);
  const window::PhysicalSize client = plan.placement.physical_client_size;
  const SIZE size = outer_size({static_cast<LONG>(client.width), static_cast<LONG>(client.height)},
                               styles, extended_styles, planned_dpi(plan));
  const auto position = plan.placement.position;
  // Without a planned position, CW_USEDEFAULT as x lets the system choose the place. It does so
  // only for overlapped windows, which this is as long as the styles hold neither WS_POPUP nor
  // WS_CHILD.
  HWND window = CreateWindowExW(extended_styles, class_name.c_str(), to_wide(plan.title).c_str(),
                                styles, position ? position->x : CW_USEDEFAULT,
                                position ? position->y : CW_USEDEFAULT, size.cx, size.cy, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr || !IsWindow(window)) {
    return util::Error{"failed to create the window (error " + std::to_string(GetLastError()) +
                       ")"};
  }
  // Greying SC_CLOSE disables the title bar's close button along with the menu entry.
  // GetSystemMenu with FALSE returns this window's own copy of the menu, so other windows keep
  // theirs.
  if (!plan.closable) {
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  }
  return window;
}

void register_for_touch(HWND window) {
  if ((GetSystemMetrics(SM_DIGITIZER) & NID_READY) == 0) return;
  auto* register_touch =
      find_system_procedure<RegisterTouchFunction>(L"user32.dll", "RegisterTouchWindow");
  if (register_touch != nullptr) register_touch(window, TWF_WANTPALM);
}

}  // namespace quarvex::platform::win32
