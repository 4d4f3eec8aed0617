#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>

#include "platform/win32/com_callback.h"
#include "util/result.h"
#include "window/engine_environment.h"

namespace quarvex::platform::win32 {

// What the engine gives for one web view: its environment and the controller in the host window.
struct EngineStart {
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
};

// Creates the engine's environment as `environment` asks, then a controller in `host`, waiting
// for each (dispatching the thread's messages) at most window::kEngineWaitLimit. A failure's
// report names the engine's code and, for the codes known from users' machines, what it means.
util::Result<EngineStart> start_engine(const window::EngineEnvironment& environment, HWND host);

}  // namespace quarvex::platform::win32
