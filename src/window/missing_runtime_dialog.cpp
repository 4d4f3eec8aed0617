/*
 * Builds the message and the error text for a web engine that cannot start. engine_absence pairs
 * the two, and both dialogs come from one helper, so they differ only in text and links.
 */
#include "window/missing_runtime_dialog.h"

#include <utility>

namespace quarvex::window {
namespace {

// The address is both target and visible text and goes in unescaped, so it must hold no quote or
// angle bracket.
std::string link(std::string_view address) {
  std::string markup = "<A href=\"";
  markup += address;
  markup += "\">";
  markup += address;
  markup += "</A>";
  return markup;
}

// Both dialogs of an engine that cannot start look alike: only their text differs.
MessageDialog error_dialog(std::string content) {
  return MessageDialog{
      .title = "Error",
      .icon = DialogIcon::kError,
      .content = std::move(content),
      .cancellable = true,
  };
}

}  // namespace

MessageDialog missing_runtime_dialog() {
  MessageDialog dialog = error_dialog(
      "Could not find the WebView2 Runtime.\n\n"
      "Make sure it is installed or download it from " +
      link(kRuntimeDownloadAddress) +
      "\n\n"
      "You may have it installed on another user account, but it is not available for "
      "this one.\n");
  // Set only here, as the other dialog's text has no anchor.
  dialog.links_enabled = true;
  return dialog;
}

MessageDialog damaged_installation_dialog() {
  return error_dialog(
      "The installation of this program is damaged: WebView2Loader.dll is missing from its "
      "folder or cannot be used.\n\n"
      "Repair the program or install it again.\n");
}

EngineAbsence engine_absence(EnginePresence presence) {
  // Every other value, kInstalled included, gets the missing-runtime answer.
  if (presence == EnginePresence::kInstallationDamaged) {
    return {damaged_installation_dialog(), kInstallationDamagedError};
  }
  return {missing_runtime_dialog(), kRuntimeMissingError};
}

}  // namespace quarvex::window
