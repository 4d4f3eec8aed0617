#include "platform/win32/event_loop.h"

namespace quarvex::platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"SHELL_EVENT_LOOP";
constexpr UINT kRunPostedTasks = WM_APP + 1;

void register_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  // A second loop in the process finds the class registered already.
  RegisterClassExW(&window_class);
}

}  // namespace

EventLoop::EventLoop() {
  register_class(procedure);
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ != nullptr)
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Tasks that never ran are let go of here; one may post another as it goes (an object handed
// back to this thread), which goes the same way.
EventLoop::~EventLoop() {
  for (;;) {
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    if (tasks.empty()) break;
  }
  if (window_ != nullptr) DestroyWindow(window_);
}

int EventLoop::run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (failure_) std::rethrow_exception(failure_);
  return exit_code_;
}

void EventLoop::quit(int exit_code) {
  exit_code_ = exit_code;
  PostQuitMessage(exit_code);
}

void EventLoop::post(std::function<void()> task) {
  bool was_empty = false;
  {
    std::lock_guard lock(mutex_);
    was_empty = tasks_.empty();
    tasks_.push_back(std::move(task));
  }
  // One message drains the whole queue; later tasks ride on the message already waiting.
  if (was_empty) PostMessageW(window_, kRunPostedTasks, 0, 0);
}

void EventLoop::guard(const std::function<void()>& callback) {
  if (failure_) return;
  try {
    callback();
  } catch (...) {
    failure_ = std::current_exception();
    PostQuitMessage(0);
  }
}

// Tasks posted while one runs (or while it runs a modal loop) wait for the next message.
void EventLoop::run_posted_tasks() {
  std::deque<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    tasks.swap(tasks_);
  }
  for (auto& task : tasks) guard(task);
}

LRESULT CALLBACK EventLoop::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunPostedTasks) {
    auto* loop = reinterpret_cast<EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (loop != nullptr) loop->run_posted_tasks();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace quarvex::platform::win32
