#pragma once

#include <functional>
#include <string>

namespace quarvex::installer {

// Where the installers fetch the web engine's bootstrapper and whose signature it must carry.
struct BootstrapperSource {
  std::wstring address;
  // The signer's display name that the downloaded file's valid signature must carry; empty only
  // in test builds that serve an unsigned stand-in.
  std::wstring signer;
};

// One line for the installer's log.
using SetupLog = std::function<void(const std::wstring&)>;

// Leaves an installed runtime alone; otherwise downloads the bootstrapper, checks its signature
// and runs it silently, waiting for it. Every step and every failure is told to `log`; returns
// whether a runtime is (now) installed. A failure never throws: the installers go on without the
// runtime and the program shows its own dialog.
bool ensure_webview2_runtime(const BootstrapperSource& source, const SetupLog& log);

}  // namespace quarvex::installer
