// The Windows pieces of the core in a console program, so that a test under Wine can read what they
// do: the install type from the marker, the invoke key, the context thread's stack, the user's
// folders and language; and the shell's window as another program sees it, since the GUI program
// itself prints nothing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "access/invoke_key.h"
#include "app/install_type.h"
#include "file_drop_probe.h"
#include "platform/win32/win32_platform.h"
#include "program/context_thread.h"
#include "program/process_entry.h"
#include "util/fatal.h"
#include "util/native_thread.h"
#include "util/stack_overflow.h"

namespace {

// Well past the 1 MiB of the main thread, well short of the context thread's 8 MiB.
constexpr int kDeepFrames = 6 * 1024;

// One kilobyte per frame, counting the frames; reading the volatile frame after the call keeps
// every frame alive until the deepest one returns.
int recurse(int depth, int limit) {
  if (depth == limit) return 0;
  volatile char frame[1024];
  frame[0] = 1;
  return recurse(depth + 1, limit) + frame[0];
}

void print_install_type() {
  auto type = quarvex::app::current_install_type();
  std::printf("bundle_type: %s\n", type ? quarvex::app::install_type_name(*type).data() : "null");
}

std::string narrow(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string buffer(static_cast<size_t>(std::max(length, 1)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer.data(), length, nullptr, nullptr);
  buffer.resize(buffer.size() - 1);
  return buffer;
}

void print_shell_window() {
  HWND window = FindWindowW(L"Shell Window", nullptr);
  if (window == nullptr) {
    std::puts("no shell window");
    return;
  }
  wchar_t title[128];
  GetWindowTextW(window, title, 128);
  RECT client{};
  GetClientRect(window, &client);
  std::printf("title: %s\nclient: %ldx%ld\nstyles: 0x%08lx\nextended styles: 0x%08lx\n",
              narrow(title).c_str(), client.right, client.bottom,
              static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
              static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)));
}

// Sizes the shell window so that its client area has `width` x `height` pixels, as a user
// dragging its border would.
void resize_shell_window(int width, int height) {
  HWND window = FindWindowW(L"Shell Window", nullptr);
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// As the close button would.
void close_shell_window() { PostMessageW(FindWindowW(L"Shell Window", nullptr), WM_CLOSE, 0, 0); }

// Each child of the top-level window titled "Error": class and text, one per line.
void print_error_dialog() {
  HWND dialog = FindWindowW(nullptr, L"Error");
  if (dialog == nullptr) {
    std::puts("no dialog");
    return;
  }
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM) -> BOOL {
        wchar_t class_name[64];
        GetClassNameW(child, class_name, 64);
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
        GetWindowTextW(child, text.data(), static_cast<int>(text.size()));
        std::printf("%s: %s\n", narrow(class_name).c_str(), narrow(text.c_str()).c_str());
        return TRUE;
      },
      0);
}

// What the Windows layer reports of the user's folders and language.
void print_user_environment() {
  quarvex::platform::win32::Win32Platform platform(nullptr);
  const auto local_data = platform.known_folder(quarvex::port::KnownFolder::kLocalData);
  std::printf("local data: %s\nlanguage: %s\n", local_data ? local_data->string().c_str() : "none",
              platform.user_language().c_str());
}

// Whether what a task still queued when the platform goes holds (as a request's deferral would)
// is let go of while COM still serves the thread.
void print_release_at_shutdown() {
  bool apartment_at_release = false;
  {
    quarvex::platform::win32::Win32Platform platform(nullptr);
    if (!platform.start()) return;
    std::shared_ptr<void> held(nullptr, [&](void*) {
      // S_FALSE: the thread's apartment was still there.
      const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      if (SUCCEEDED(joined)) CoUninitialize();
      apartment_at_release = joined == S_FALSE;
    });
    platform.post([held] {});
  }
  std::printf("released inside the apartment: %d\n", apartment_at_release ? 1 : 0);
}

void print_invoke_key_length() {
  std::printf("invoke key length: %zu\n", quarvex::access::InvokeKey::generate().text().size());
}

// Runs `body` the way start-up runs the context builder: named thread, 8 MiB reserved stack.
void on_context_thread(void (*body)()) {
  auto started =
      quarvex::util::run_on_native_thread(quarvex::program::kContextThreadStackBytes, [&] {
        quarvex::util::set_current_thread_name(quarvex::program::kContextThreadName);
        quarvex::util::prepare_thread_for_stack_overflow_reporting();
        body();
      });
  if (!started) quarvex::util::fatal(started.error().message);
}

void run_scenario(std::wstring_view scenario, int argc, wchar_t** argv) {
  if (scenario == L"deep-stack") {
    on_context_thread([] { std::printf("reached depth %d\n", recurse(0, kDeepFrames)); });
  } else if (scenario == L"shell-window") {
    print_shell_window();
  } else if (scenario == L"resize-shell-window" && argc > 3) {
    resize_shell_window(_wtoi(argv[2]), _wtoi(argv[3]));
  } else if (scenario == L"close-shell-window") {
    close_shell_window();
  } else if (scenario == L"user-environment") {
    print_user_environment();
  } else if (scenario == L"file-drop") {
    print_file_drop();
  } else if (scenario == L"release-at-shutdown") {
    print_release_at_shutdown();
  } else if (scenario == L"error-dialog") {
    print_error_dialog();
  } else if (scenario == L"overflow") {
    on_context_thread([] { recurse(0, std::numeric_limits<int>::max()); });
  } else {
    print_install_type();
    print_invoke_key_length();
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring_view scenario = argc > 1 ? argv[1] : L"";
  return quarvex::program::run_process([&] { run_scenario(scenario, argc, argv); });
}
