/*
 * Builds the monitor list by passing the vector's address through EnumDisplayMonitors, which calls
 * add_monitor for each monitor before it returns.
 */
#include "platform/win32/monitors.h"

#include <windows.h>

#include "platform/win32/dpi_awareness.h"
#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

window::PhysicalRect to_rect(const RECT& rect) {
  // Edges become origin and size: left -1920 and right 0 give x -1920 and width 1920.
  return {{rect.left, rect.top},
          {static_cast<uint32_t>(rect.right - rect.left),
           static_cast<uint32_t>(rect.bottom - rect.top)}};
}

BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, RECT*, LPARAM list) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  // TRUE continues the enumeration, so a monitor that cannot be described is left out without
  // losing the rest.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  reinterpret_cast<std::vector<window::Monitor>*>(list)->push_back(window::Monitor{
      .name = to_utf8(info.szDevice),
      .bounds = to_rect(info.rcMonitor),
      .work_area = to_rect(info.rcWork),
      .scale_factor = scale_factor_of(dpi_of_monitor(monitor)),
      .primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
  });
  return TRUE;
}

}  // namespace

std::vector<window::Monitor> display_monitors() {
  std::vector<window::Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

}  // namespace quarvex::platform::win32
