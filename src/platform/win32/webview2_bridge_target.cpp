#include "platform/win32/webview2_bridge_target.h"

#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {

// The outcome is of no interest: a failed evaluation leaves nothing to undo.
void WebView2BridgeTarget::evaluate_script(const std::string& script) {
  if (webview_ == nullptr) return;
  webview_->ExecuteScript(to_wide(script).c_str(), nullptr);
}

}  // namespace quarvex::platform::win32
