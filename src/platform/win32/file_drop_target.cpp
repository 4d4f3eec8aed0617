/*
 * Turns the OLE drag calls for a window into questions to the web view's observer, and its answers
 * into drop effects. Entering and dropping read the file list from the data object, while moving
 * passes on the position alone. The four drag calls reach the observer through effect_of(), which
 * runs them under the event loop's guard. The loop is held by reference and the observer by plain
 * pointer, so both must outlive their use here.
 */
#include "platform/win32/file_drop_target.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

std::vector<std::string> dropped_paths(HDROP drop) {
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    // The returned length leaves out the terminating null, so the buffer size passed next is one
    // more. For C:\a.txt the length is 8 and the size 9, and the null lands on the string's own
    // terminator.
    std::wstring path(DragQueryFileW(drop, index, nullptr, 0), L'\0');
    DragQueryFileW(drop, index, path.data(), static_cast<UINT>(path.size() + 1));
    paths.push_back(to_utf8(path));
  }
  return paths;
}

// A drag without a file list carries none: its text or links are no business of the shell.
window::DragData drag_data(IDataObject* data) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  // The observer is still asked about such a drag, with an empty file list.
  if (data == nullptr || FAILED(data->GetData(&format, &medium))) return {};
  // The file list is the global memory handle itself, which DragQueryFileW locks on its own.
  window::DragData dragged;
  dragged.files = dropped_paths(static_cast<HDROP>(medium.hGlobal));
  // Released only after the paths were copied out, as the handle belongs to the medium.
  ReleaseStgMedium(&medium);
  return dragged;
}

// Anything but a copy is shown to the drag's source as a refusal.
DWORD to_drop_effect(window::DropEffect effect) {
  return effect == window::DropEffect::kCopy ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

}  // namespace

HRESULT FileDropTarget::QueryInterface(REFIID interface_id, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(interface_id, IID_IUnknown) || IsEqualIID(interface_id, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG FileDropTarget::AddRef() { return ++references_; }

ULONG FileDropTarget::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  const window::DragData dragged = drag_data(data);
  const window::PhysicalPoint position = client_point(point);
  *effect = effect_of(
      [&](port::WebViewObserver& observer) { return observer.on_drag_entered(dragged, position); });
  return S_OK;
}

// OLE passes no data object while the drag moves, so an observer that needs the files here must
// remember them from on_drag_entered().
HRESULT FileDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  const window::PhysicalPoint position = client_point(point);
  *effect =
      effect_of([&](port::WebViewObserver& observer) { return observer.on_drag_over(position); });
  return S_OK;
}

HRESULT FileDropTarget::DragLeave() {
  // The returned effect only fits the signature effect_of() asks for; leaving has no effect to
  // report, so the result is dropped.
  effect_of([](port::WebViewObserver& observer) {
    observer.on_drag_left();
    return window::DropEffect::kNone;
  });
  return S_OK;
}

HRESULT FileDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  const window::DragData dragged = drag_data(data);
  const window::PhysicalPoint position = client_point(point);
  *effect = effect_of(
      [&](port::WebViewObserver& observer) { return observer.on_dropped(dragged, position); });
  return S_OK;
}

// OLE gives screen coordinates. With the client area's corner at (100, 50), a drag at (130, 90)
// becomes (30, 40), still in pixels.
window::PhysicalPoint FileDropTarget::client_point(POINTL screen) const {
  POINT point{screen.x, screen.y};
  ScreenToClient(window_, &point);
  return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

DWORD FileDropTarget::effect_of(
    const std::function<window::DropEffect(port::WebViewObserver&)>& ask) {
  if (observer_ == nullptr) return DROPEFFECT_NONE;
  // The refusal stands when guard() skips the callback because of an earlier failure, and when the
  // observer throws before it answers.
  window::DropEffect effect = window::DropEffect::kNone;
  loop_.guard([&] { effect = ask(*observer_); });
  return to_drop_effect(effect);
}

}  // namespace quarvex::platform::win32
