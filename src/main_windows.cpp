#include <windows.h>

#include "app/context.h"
#include "app/process_entry.h"
#include "app/startup.h"
#include "platform/win32/win32_platform.h"

// The web engine adapter is built only where the engine maker's SDK is available
// (docs/windows.md); without it the program still checks for the runtime and explains.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return quarvex::app::run_process([] {
    quarvex::platform::win32::Win32Platform platform(nullptr);
    quarvex::app::start(quarvex::app::build_context, platform);
  });
}
