#pragma once

#include <functional>
#include <string>

namespace quarvex::installer {

// One line for the installer's log.
using SetupLog = std::function<void(const std::wstring&)>;

// Leaves an installed runtime alone; otherwise downloads the bootstrapper from `address`, checks
// that it carries a valid signature of Microsoft's that chains to a trusted root, and runs it
// silently, waiting for it. Every step and every failure is told to `log`; returns
// whether a runtime is (now) installed. A failure never throws: the installers go on without the
// runtime and the program shows its own dialog.
bool ensure_webview2_runtime(const std::wstring& address, const SetupLog& log);

}  // namespace quarvex::installer
