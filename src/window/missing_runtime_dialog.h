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

// Shown once, before the first web view fails for want of an installed web engine.
MessageDialog missing_runtime_dialog();

inline constexpr char kRuntimeMissingError[] = "the web view runtime is not installed";

}  // namespace quarvex::window
