#include "platform/win32/engine_drop_targets.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/file_drop_target.h"

namespace quarvex::platform::win32 {
namespace {

// The subclass id of both procedures: one instance per host, and per engine window.
constexpr UINT_PTR kSubclassId = 1;

std::vector<HWND> windows_below(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

bool of_this_thread(HWND window) {
  return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

}  // namespace

EngineDropTargets::EngineDropTargets(HWND host, EventLoop& loop, port::WebViewObserver& observer)
    : host_(host), loop_(loop), observer_(observer) {
  SetWindowSubclass(host_, host_procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  for (HWND engine_window : windows_below(host_)) attach(engine_window);
}

EngineDropTargets::~EngineDropTargets() {
  RemoveWindowSubclass(host_, host_procedure, kSubclassId);
  while (!windows_.empty()) detach(windows_.back());
}

// Every window created or destroyed below the host tells it, unless a window on the way up asked
// not to (WS_EX_NOPARENTNOTIFY): the main window's own target covers what is missed.
LRESULT CALLBACK EngineDropTargets::host_procedure(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam, UINT_PTR, DWORD_PTR self) {
  if (message == WM_PARENTNOTIFY && LOWORD(wparam) == WM_CREATE) {
    reinterpret_cast<EngineDropTargets*>(self)->attach(reinterpret_cast<HWND>(lparam));
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

// Each window hears of its own destruction while it still exists, its descendants' included.
LRESULT CALLBACK EngineDropTargets::engine_window_procedure(HWND window, UINT message,
                                                            WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                            DWORD_PTR self) {
  if (message == WM_DESTROY) reinterpret_cast<EngineDropTargets*>(self)->detach(window);
  return DefSubclassProc(window, message, wparam, lparam);
}

// A target the engine put there itself goes first; a window that is already gone is skipped.
void EngineDropTargets::attach(HWND window) {
  if (!of_this_thread(window) || std::ranges::find(windows_, window) != windows_.end()) return;
  if (RevokeDragDrop(window) == DRAGDROP_E_INVALIDHWND) return;
  if (!SetWindowSubclass(window, engine_window_procedure, kSubclassId,
                         reinterpret_cast<DWORD_PTR>(this))) {
    return;
  }
  auto* target = new FileDropTarget(window, loop_);
  target->route_to(&observer_);
  if (SUCCEEDED(RegisterDragDrop(window, target))) {
    windows_.push_back(window);
  } else {
    RemoveWindowSubclass(window, engine_window_procedure, kSubclassId);
  }
  target->Release();
}

void EngineDropTargets::detach(HWND window) {
  const auto found = std::ranges::find(windows_, window);
  if (found == windows_.end()) return;
  windows_.erase(found);
  RevokeDragDrop(window);
  RemoveWindowSubclass(window, engine_window_procedure, kSubclassId);
}

}  // namespace quarvex::platform::win32
