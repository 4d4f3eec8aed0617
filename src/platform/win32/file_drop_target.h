#pragma once

#include <oleidl.h>
#include <windows.h>

#include <atomic>

#include "platform/win32/event_loop.h"
#include "port/platform.h"

namespace quarvex::platform::win32 {

// The OLE drop target of a top-level window: tells the web view's observer of the files dragged
// over the window, with positions in the window's client coordinates. Until a web view takes the
// drops over (route_to()), every drag is refused.
class FileDropTarget final : public IDropTarget {
 public:
  FileDropTarget(HWND window, EventLoop& loop) : window_(window), loop_(loop) {}
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

  // None refuses drags again.
  void route_to(port::WebViewObserver* observer) { observer_ = observer; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override;

 private:
  ~FileDropTarget() = default;

  window::PhysicalPoint client_point(POINTL screen) const;
  // Asks the observer through `ask` under the loop's guard; a refusal when nobody listens.
  DWORD effect_of(const std::function<window::DropEffect(port::WebViewObserver&)>& ask);

  std::atomic<ULONG> references_{1};
  HWND window_;
  EventLoop& loop_;
  port::WebViewObserver* observer_ = nullptr;
};

}  // namespace quarvex::platform::win32
