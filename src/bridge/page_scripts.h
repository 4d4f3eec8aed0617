#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "access/invoke_key.h"
#include "bridge/page_platform.h"

namespace quarvex::bridge {

// Name of the engine's message handler behind the global `ipc` on engines that address handlers
// by name.
inline constexpr std::string_view kPostMessageHandlerName = "ipc";
// Events of the window that carry an awaited call from the page to the bridge's script world, and
// the engine's reply back, where the engine answers posted messages.
inline constexpr std::string_view kAwaitedCallEventName = "ipc:call";
inline constexpr std::string_view kAwaitedReplyEventName = "ipc:reply";
// Events of the window by which the bridge's script world hands the page's world the document's
// token, and the page's world asks for it.
inline constexpr std::string_view kDocumentTokenEventName = "ipc:document-token";
inline constexpr std::string_view kDocumentTokenRequestEventName = "ipc:document-token-request";
// The function of the bridge's script world that takes a long answer, with the document's token,
// as the arguments of a call.
inline constexpr std::string_view kLongReplyFunctionName = "passLongReply";

// The text that ends a post-message record: its last member, the invoke key, then the closing
// brace. The scripts that hold the key write it after the members that the page's record gives,
// so that no function page code can reach is handed the key or a whole record.
std::string post_message_record_end(const access::InvokeKey& invoke_key);

struct PageScriptSettings {
  PagePlatform platform = PagePlatform::kWindows;
  // Freezes Object.prototype before any other bridge code runs.
  bool freeze_prototype = false;
};

// What one web view's scripts name: its labels and the scheme of its protocol addresses.
struct WebViewScriptContext {
  std::string_view window_label{};
  std::string_view webview_label{};
  bool use_https_scheme = false;
};

// The bridge's page scripts. The parts shared by every page, those with the invoke key among them,
// are rendered once when this is built.
class PageScripts {
 public:
  PageScripts(const access::InvokeKey& invoke_key, PageScriptSettings settings);

  // The document-creation scripts of one web view, in the order they must run, all meant for the
  // main frame only: flag, send, metadata, core bundle, then the path, event and window plugins.
  std::vector<std::string> initialization_scripts(const WebViewScriptContext& webview) const;

  // Defines the global `ipc` whose `postMessage` hands a string to the engine's message channel.
  const std::string& ipc_global_script() const { return ipc_global_; }

  // The script of the bridge's own script world, on engines that address handlers by name (empty
  // for the others): it posts what the page hands over, with the page's address, adds the invoke
  // key to the page's awaited calls and returns the engine's replies to them as events.
  const std::string& message_sender_script() const { return message_sender_; }

 private:
  std::string render_metadata(const WebViewScriptContext& webview) const;
  std::string render_core_bundle(bool use_https_scheme) const;

  PageScriptSettings settings_;
  std::string send_;
  std::vector<std::string> plugins_;
  std::string ipc_global_;
  std::string message_sender_;
};

}  // namespace quarvex::bridge
