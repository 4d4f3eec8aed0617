/*
 * Runs the bridge's scripts in the web view and reports each outcome through the completion, if
 * one was given. The newer interface is tried first and the older call serves only engines without
 * it. A call the engine refuses reports false immediately; otherwise the report comes from the
 * completion handler.
 */
#include "platform/win32/webview2_bridge_target.h"

#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

// Engines that report exceptions say whether the script ran to its end; older ones only whether
// it could be run.
bool execute_reporting_exceptions(ICoreWebView2* webview, const std::wstring& script,
                                  bridge::ScriptCompletion& on_done) {
  auto webview21 = query<ICoreWebView2_21>(webview, IID_ICoreWebView2_21);
  // False means that the interface is missing and nothing was run. A script that failed still
  // returns true, or the caller would run it a second time.
  if (!webview21) return false;
  auto handler = make_callback<ICoreWebView2ExecuteScriptWithResultCompletedHandler>(
      IID_ICoreWebView2ExecuteScriptWithResultCompletedHandler,
      [on_done](HRESULT result, ICoreWebView2ExecuteScriptResult* outcome) {
        // Stays FALSE when the call failed or brought no outcome, so both count as failure.
        BOOL succeeded = FALSE;
        if (SUCCEEDED(result) && outcome != nullptr) outcome->get_Succeeded(&succeeded);
        on_done(succeeded != FALSE);
        return S_OK;
      });
  if (FAILED(webview21->ExecuteScriptWithResult(script.c_str(), handler.Get()))) on_done(false);
  return true;
}

void execute(ICoreWebView2* webview, const std::wstring& script,
             bridge::ScriptCompletion& on_done) {
  auto handler = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(
      IID_ICoreWebView2ExecuteScriptCompletedHandler, [on_done](HRESULT result, LPCWSTR) {
        on_done(SUCCEEDED(result));
        return S_OK;
      });
  if (FAILED(webview->ExecuteScript(script.c_str(), handler.Get()))) on_done(false);
}

}  // namespace

void WebView2BridgeTarget::evaluate_script(const std::string& script,
                                           bridge::ScriptCompletion on_done) {
  // Once forget_webview has run, the caller hears false within this call instead of waiting for an
  // answer.
  if (webview_ == nullptr) {
    if (on_done) on_done(false);
    return;
  }
  const std::wstring wide_script = to_wide(script);
  // The outcome of a script nobody waits for is of no interest.
  if (!on_done) {
    webview_->ExecuteScript(wide_script.c_str(), nullptr);
    return;
  }
  if (!execute_reporting_exceptions(webview_.Get(), wide_script, on_done)) {
    execute(webview_.Get(), wide_script, on_done);
  }
}

}  // namespace quarvex::platform::win32
