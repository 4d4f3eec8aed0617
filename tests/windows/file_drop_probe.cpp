/*
 * Plays the shell's part in an OLE drag: it builds data objects, calls the drop target's methods
 * directly and prints a line per call. The observer writes the first part of a line, what it was
 * told, and the code that made the call ends the line, with the effect the target left where the
 * call has one. One DragEnter comes before the observer is attached; then the same sequence of
 * calls runs once with files and once with plain text.
 */
#include "file_drop_probe.h"

#include <windows.h>
// windows.h first: the shell headers rely on its types.
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/event_loop.h"
#include "platform/win32/file_drop_target.h"

namespace {

using quarvex::port::WebViewObserver;
using quarvex::window::DragData;
using quarvex::window::DropEffect;
using quarvex::window::PhysicalPoint;

// Away from the screen's corner, so that screen and client coordinates differ: client point 10,20
// goes to the target as 110,70, and a position passed on unconverted would show in the output.
constexpr POINT kWindowOrigin{100, 50};

void print_position(PhysicalPoint position) { std::printf(" at %g,%g", position.x, position.y); }

void print_data(const DragData& data) {
  if (!data.files) {
    std::printf(" no files");
    return;
  }
  for (const std::string& path : *data.files) std::printf(" [%s]", path.c_str());
}

// Takes valid drags (with files) as copies, as the shell does.
class PrintingObserver : public WebViewObserver {
 public:
  void on_page_close_requested() override {}
  void on_page_load(quarvex::window::PageLoad::Stage, std::string_view) override {}
  bool on_navigation_starting(std::string_view) override { return true; }
  bool on_new_window_requested(std::string_view) override { return true; }
  void on_fullscreen_element_changed(bool) override {}
  void on_webview_focus_changed(bool) override {}
  DropEffect on_drag_entered(const DragData& data, PhysicalPoint position) override {
    // Kept for the calls that follow: a drag over brings no data, and a drop does not look at its
    // data again to choose the answer.
    valid_ = data.files.has_value();
    std::printf("entered");
    print_data(data);
    print_position(position);
    return effect();
  }
  DropEffect on_drag_over(PhysicalPoint position) override {
    std::printf("over");
    print_position(position);
    return effect();
  }
  void on_drag_left() override { std::printf("left"); }
  DropEffect on_dropped(const DragData& data, PhysicalPoint position) override {
    std::printf("dropped");
    print_data(data);
    print_position(position);
    return effect();
  }

 private:
  DropEffect effect() const { return valid_ ? DropEffect::kCopy : DropEffect::kNone; }
  bool valid_ = false;
};

// A file list as the shell's drag sources put it: DROPFILES, then wide paths, each ended by a
// null, the list ended by one more.
HGLOBAL file_list(const std::vector<std::wstring>& paths) {
  // Starts at 1 for the null that ends the list. The two paths used below have 17 and 16
  // characters, so 1 + 18 + 17 = 36 units follow the header.
  size_t units = 1;
  for (const auto& path : paths) units += path.size() + 1;
  // GHND makes the block movable, as the clipboard wants it, and zeroed: the loop below does not
  // write the list's closing null, which is there from the zeroing.
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  // A byte offset from the start of the header to the first path.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(header + 1);
  for (const auto& path : paths) {
    std::wmemcpy(text, path.c_str(), path.size() + 1);
    text += path.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

// What a drag carries, made through the clipboard: the system wraps its content in a data object.
IDataObject* data_object(UINT format, HGLOBAL content) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  // The system owns the memory once this succeeds, so nothing here frees it.
  SetClipboardData(format, content);
  CloseClipboard();
  IDataObject* data = nullptr;
  if (FAILED(OleGetClipboard(&data))) return nullptr;
  return data;
}

HGLOBAL text(const wchar_t* content) {
  const size_t bytes = (std::wcslen(content) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  std::memcpy(GlobalLock(memory), content, bytes);
  GlobalUnlock(memory);
  return memory;
}

// The point `x`, `y` of the window's client area in screen coordinates.
POINTL screen_point(HWND window, LONG x, LONG y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return {point.x, point.y};
}

void print_effect(DWORD effect) { std::printf(" -> %lu\n", effect); }

// A drag that is dropped, then one that leaves again.
void drag(quarvex::platform::win32::FileDropTarget& target, HWND window, IDataObject* data) {
  // Passed in and out, and not reset between the calls: each call starts from the effect that the
  // one before left.
  DWORD effect = DROPEFFECT_COPY;
  target.DragEnter(data, 0, screen_point(window, 10, 20), &effect);
  print_effect(effect);
  target.DragOver(0, screen_point(window, 11, 22), &effect);
  print_effect(effect);
  target.Drop(data, 0, screen_point(window, 12, 24), &effect);
  print_effect(effect);
  target.DragEnter(data, 0, screen_point(window, 0, 0), &effect);
  print_effect(effect);
  target.DragLeave();
  std::printf("\n");
}

}  // namespace

void print_file_drop() {
  // The clipboard's data objects need OLE on this thread, so this comes before everything else.
  OleInitialize(nullptr);
  quarvex::platform::win32::EventLoop loop;
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, kWindowOrigin.x, kWindowOrigin.y, 200,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Counted as COM objects are: the Release near the end gives up this reference, in place of a
  // delete.
  auto* target = new quarvex::platform::win32::FileDropTarget(window, loop);
  const std::vector<std::wstring> paths{L"C:\\docs\\notes.txt", L"D:\\Bücher\\a b.md"};
  IDataObject* files = data_object(CF_HDROP, file_list(paths));
  if (files == nullptr) {
    std::puts("no data object");
    return;
  }
  DWORD effect = DROPEFFECT_COPY;
  target->DragEnter(files, 0, screen_point(window, 10, 20), &effect);
  std::printf("before take-over -> %lu\n", effect);
  PrintingObserver observer;
  target->route_to(&observer);
  drag(*target, window, files);
  files->Release();

  IDataObject* no_files = data_object(CF_UNICODETEXT, text(L"just text"));
  drag(*target, window, no_files);
  no_files->Release();
  target->Release();
  DestroyWindow(window);
  OleUninitialize();
}
