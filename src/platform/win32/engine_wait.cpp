/*
 * Keeps a thread's messages moving while it waits for a condition, up to a time limit.
 * dispatch_until() sleeps until input arrives or time runs out, then dispatch_queued() works
 * through the queue, testing the condition before each message. The dispatched messages are
 * expected to bring the condition about, as a change made elsewhere does not wake the wait.
 */
#include "platform/win32/engine_wait.h"

#include <windows.h>

#include <string>

namespace quarvex::platform::win32 {
namespace {

util::Error gave_up(std::string_view awaited, std::chrono::milliseconds limit) {
  // Rounded up to whole seconds: a limit of 1500 ms reads as 2 s.
  return util::Error{"the web engine did not finish " + std::string(awaited) + " within " +
                     std::to_string(std::chrono::ceil<std::chrono::seconds>(limit).count()) + " s"};
}

// Dispatches what is queued now. False once the thread was asked to quit (the quit is posted
// again).
bool dispatch_queued(const std::function<bool()>& done) {
  MSG message;
  // `done` is tested first, so once it holds the remaining messages stay queued for the event
  // loop.
  while (!done() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

}  // namespace

util::Status dispatch_until(const std::function<bool()>& done, std::string_view awaited,
                            std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  while (!done()) {
    // Rounded up, since rounding down would turn a last 0.4 ms into 0 and give up before the
    // deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return gave_up(awaited, limit);
    // MWMO_INPUTAVAILABLE also wakes for messages that were seen earlier but are still queued;
    // otherwise the wait would sleep on until new input came.
    const DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()),
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_FAILED) return util::Error{"the thread's message queue failed"};
    if (!dispatch_queued(done)) {
      return util::Error{"the program was asked to quit while the web view was being created"};
    }
  }
  return util::success();
}

}  // namespace quarvex::platform::win32
