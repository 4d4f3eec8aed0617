#include "platform/win32/engine_wait.h"

#include <windows.h>

namespace quarvex::platform::win32 {

util::Status dispatch_until(const std::function<bool()>& done) {
  MSG message;
  while (!done()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return util::Error{"the program was asked to quit while the web view was being created"};
    }
    if (got == -1) return util::Error{"the thread's message queue failed"};
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return util::success();
}

}  // namespace quarvex::platform::win32
