#pragma once

#include <windows.h>

#include <vector>

#include "platform/win32/event_loop.h"
#include "port/platform.h"

namespace quarvex::platform::win32 {

// The shell's file drop targets on the engine's windows below a web view's host window. OLE holds
// a target until RevokeDragDrop, which must reach the window before it is gone; the engine
// destroys and re-creates its windows (after a process change, and on Close), so each target is
// revoked while its window is being destroyed, and a window the engine creates later gets one
// too. Only windows of this thread are taken: theirs is the destruction that can be seen, and OLE
// refuses windows of other processes anyway.
class EngineDropTargets {
 public:
  // Takes the engine windows below `host` now and those it creates from now on.
  EngineDropTargets(HWND host, EventLoop& loop, port::WebViewObserver& observer);
  // Revokes the targets whose windows are still there.
  ~EngineDropTargets();
  EngineDropTargets(const EngineDropTargets&) = delete;
  EngineDropTargets& operator=(const EngineDropTargets&) = delete;

 private:
  static LRESULT CALLBACK host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK engine_window_procedure(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam, UINT_PTR id, DWORD_PTR self);
  void attach(HWND window);
  void detach(HWND window);

  HWND host_;
  EventLoop& loop_;
  port::WebViewObserver& observer_;
  // The windows that hold one of the shell's targets.
  std::vector<HWND> windows_;
};

}  // namespace quarvex::platform::win32
