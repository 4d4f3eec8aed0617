/*
 * Starts the program on Windows: the callback given to `run_process` builds the Win32 platform,
 * which takes over the WebView2 engine, and passes it to `start`.
 */
#include <windows.h>

#include "access/context.h"
#include "platform/win32/webview2_engine.h"
#include "platform/win32/win32_platform.h"
#include "program/process_entry.h"
#include "program/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return quarvex::program::run_process([] {
    quarvex::platform::win32::Win32Platform platform(
        std::make_unique<quarvex::platform::win32::WebView2Engine>());
    quarvex::program::start(quarvex::access::build_context, platform);
  });
}
