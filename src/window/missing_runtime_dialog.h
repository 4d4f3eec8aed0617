#pragma once

#include <string>
#include <string_view>

namespace quarvex::window {

inline constexpr std::string_view kRuntimeDownloadAddress =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2";

enum class DialogIcon { kError };

// A modal message without owner window and with a single OK button. Links in `content` use the
// anchor markup `<A href="...">...</A>`; a clicked link opens in the user's browser.
struct MessageDialog {
  std::string title;
  DialogIcon icon = DialogIcon::kError;
  std::string content;
  bool links_enabled = false;
  // Esc and the close box dismiss it as OK does.
  bool cancellable = false;
};

// Whether the desktop's web engine can be started, asked once before the first window.
enum class EnginePresence {
  kInstalled,
  // No runtime the program can use.
  kRuntimeMissing,
  // The program's own part that starts the runtime is missing or broken (deleted, quarantined):
  // installing a runtime would not help.
  kInstallationDamaged,
};

// Shown once, before the first web view fails for want of an installed web engine.
MessageDialog missing_runtime_dialog();

inline constexpr char kRuntimeMissingError[] = "the web view runtime is not installed";

// The same, when the program's installation lacks what starts the engine.
MessageDialog damaged_installation_dialog();

inline constexpr char kInstallationDamagedError[] =
    "the program's installation is damaged: WebView2Loader.dll is missing or broken";

// What the user is told, and the error the window's creation fails with, for an engine that
// cannot be started.
struct EngineAbsence {
  MessageDialog dialog;
  std::string_view error;
};
EngineAbsence engine_absence(EnginePresence presence);

}  // namespace quarvex::window
