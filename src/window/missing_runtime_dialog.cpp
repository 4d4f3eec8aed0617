#include "window/missing_runtime_dialog.h"

namespace quarvex::window {
namespace {

std::string link(std::string_view address) {
  std::string markup = "<A href=\"";
  markup += address;
  markup += "\">";
  markup += address;
  markup += "</A>";
  return markup;
}

}  // namespace

MessageDialog missing_runtime_dialog() {
  return MessageDialog{
      .title = "Error",
      .icon = DialogIcon::kError,
      .content =
          "Could not find the WebView2 Runtime.\n\n"
          "Make sure it is installed or download it from " +
          link(kRuntimeDownloadAddress) +
          "\n\n"
          "You may have it installed on another user account, but it is not available for "
          "this one.\n",
      .links_enabled = true,
      .cancellable = true,
  };
}

}  // namespace quarvex::window
