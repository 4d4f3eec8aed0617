#pragma once

#include <windows.h>

#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace quarvex::platform::win32 {

// The thread's message loop, with tasks posted to it from any thread. Tasks travel through a
// message-only window rather than thread messages: modal loops (dialogs, moving a window) drop
// thread messages but dispatch window messages.
class EventLoop {
 public:
  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  bool ready() const { return window_ != nullptr; }
  // Dispatches until quit(); returns its code, or rethrows what a guarded callback threw.
  int run();
  void quit(int exit_code);
  void post(std::function<void()> task);

  // Runs a core callback from a window procedure: an exception may not cross the system's
  // frames, so it is kept, the loop is stopped and run() rethrows it.
  void guard(const std::function<void()>& callback);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_posted_tasks();

  HWND window_ = nullptr;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  int exit_code_ = 0;
  std::exception_ptr failure_;
};

}  // namespace quarvex::platform::win32
