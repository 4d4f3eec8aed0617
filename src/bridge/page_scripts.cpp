/*
 * Fills the placeholders of the script templates and keeps the results that web views can share.
 * What depends only on the invoke key and the platform is rendered once in the constructor, while
 * the labels and the core bundle are rendered again on each call of `initialization_scripts`.
 * Plain strings go in through `js_string_literal`, script sources as they stand. Scripts that talk
 * to each other take their event and handler names from the same constants, so the two ends of an
 * exchange agree.
 */
#include "bridge/page_scripts.h"

#include <nlohmann/json.hpp>

#include "bridge/document_token.h"
#include "bridge/page_script_sources.h"
#include "bridge/post_message_record.h"
#include "bridge/script_template.h"

namespace quarvex::bridge {
namespace {

namespace sources = page_script_sources;

std::string wrap_plugin(std::string_view script) {
  return fill_script_template(sources::kPluginWrapperJs, {{"PLUGIN_SCRIPT", script}});
}

// The record end is already JSON text; it is quoted once more here so that the script holds it as
// a string to append to a record, not as code.
std::string record_end_literal(const access::InvokeKey& invoke_key) {
  return js_string_literal(post_message_record_end(invoke_key));
}

// Awaited calls are switched on only for Linux, the one platform for which `render_message_sender`
// yields a script to carry them. The two must change together, or the page would wait for replies
// that nothing passes back. The event names are filled in on both platforms.
std::string render_send(const access::InvokeKey& invoke_key, PagePlatform platform) {
  return fill_script_template(
      sources::kSendJs, {{"INVOKE_KEY", js_string_literal(invoke_key.text())},
                         {"RECORD_END", record_end_literal(invoke_key)},
                         {"SERIALIZER", sources::kSerializerJs},
                         {"AWAITED_CALLS", platform == PagePlatform::kLinux ? "true" : "false"},
                         {"AWAITED_CALL_EVENT", js_string_literal(kAwaitedCallEventName)},
                         {"AWAITED_REPLY_EVENT", js_string_literal(kAwaitedReplyEventName)}});
}

std::vector<std::string> render_plugins(const PagePlatformForms& forms) {
  const std::string path = fill_script_template(
      sources::kPathPluginJs, {{"PATH_SEPARATOR", js_string_literal(forms.path_separator)},
                               {"PATH_DELIMITER", js_string_literal(forms.path_delimiter)}});
  // The path plugin has placeholders of its own, so it is filled before it is wrapped; the other
  // two are wrapped directly. `initialization_scripts` appends the three in this order.
  return {wrap_plugin(path), wrap_plugin(sources::kEventPluginJs),
          wrap_plugin(sources::kWindowPluginJs)};
}

std::string render_ipc_global(PagePlatform platform) {
  const std::string document_reply = fill_script_template(
      sources::kDocumentReplyJs,
      {{"DOCUMENT_REPLY_FUNCTION", js_string_literal(kDocumentReplyFunctionName)}});
  switch (platform) {
    case PagePlatform::kWindows:
      return fill_script_template(sources::kIpcGlobalWindowsJs,
                                  {{"DOCUMENT_REPLY", document_reply}});
    case PagePlatform::kLinux:
      return fill_script_template(
          sources::kIpcGlobalLinuxJs,
          {{"DOCUMENT_REPLY", document_reply},
           {"DOCUMENT_TOKEN_EVENT", js_string_literal(kDocumentTokenEventName)},
           {"DOCUMENT_TOKEN_REQUEST_EVENT", js_string_literal(kDocumentTokenRequestEventName)},
           {"HANDLER_NAME", js_string_literal(kPostMessageHandlerName)}});
  }
  // Reached only by a value outside the enumerators, since both cases return.
  return {};
}

std::string render_message_sender(const access::InvokeKey& invoke_key, PagePlatform platform) {
  if (platform != PagePlatform::kLinux) return {};
  return fill_script_template(
      sources::kIpcSenderLinuxJs,
      {{"HANDLER_NAME", js_string_literal(kPostMessageHandlerName)},
       {"AWAITED_CALL_EVENT", js_string_literal(kAwaitedCallEventName)},
       {"AWAITED_REPLY_EVENT", js_string_literal(kAwaitedReplyEventName)},
       {"LONG_REPLY_FUNCTION", js_string_literal(kLongReplyFunctionName)},
       {"DOCUMENT_TOKEN_EVENT", js_string_literal(kDocumentTokenEventName)},
       {"DOCUMENT_TOKEN_REQUEST_EVENT", js_string_literal(kDocumentTokenRequestEventName)},
       {"RECORD_END", record_end_literal(invoke_key)}});
}

}  // namespace

// For the key `abc` this gives `"__SHELL_INVOKE_KEY__":"abc"}`. Dumping both parts as JSON quotes
// them and escapes what needs it. The opening brace and the comma before this member are not
// included, so whatever writes the start of the record must supply them.
std::string post_message_record_end(const access::InvokeKey& invoke_key) {
  const nlohmann::json field(std::string{kInvokeKeyField});
  return field.dump() + ':' + nlohmann::json(invoke_key.text()).dump() + '}';
}

// The key is not kept as a member: it lives on only inside the rendered texts. A different key or
// platform therefore needs a new object.
PageScripts::PageScripts(const access::InvokeKey& invoke_key, PageScriptSettings settings)
    : settings_(settings),
      send_(render_send(invoke_key, settings.platform)),
      plugins_(render_plugins(forms_of(settings.platform))),
      ipc_global_(render_ipc_global(settings.platform)),
      message_sender_(render_message_sender(invoke_key, settings.platform)) {}

std::vector<std::string> PageScripts::initialization_scripts(
    const WebViewScriptContext& webview) const {
  // The cached texts are copied, so the caller owns the whole list and may change it without
  // touching what the next web view gets.
  std::vector<std::string> scripts{std::string(sources::kFlagJs), send_, render_metadata(webview),
                                   render_core_bundle(webview.use_https_scheme)};
  scripts.insert(scripts.end(), plugins_.begin(), plugins_.end());
  return scripts;
}

std::string PageScripts::render_metadata(const WebViewScriptContext& webview) const {
  return fill_script_template(sources::kMetadataJs,
                              {{"WINDOW_LABEL", js_string_literal(webview.window_label)},
                               {"WEBVIEW_LABEL", js_string_literal(webview.webview_label)}});
}

std::string PageScripts::render_core_bundle(bool use_https_scheme) const {
  // The core is filled first because its finished text is itself a value in the bundle. With
  // `freeze_prototype` off, that placeholder is replaced by nothing.
  const std::string core = fill_script_template(
      sources::kCoreJs,
      {{"OS_NAME", js_string_literal(forms_of(settings_.platform).os_name)},
       {"PROTOCOL_SCHEME", js_string_literal(use_https_scheme ? "https" : "http")}});
  return fill_script_template(
      sources::kCoreBundleJs,
      {{"FREEZE_PROTOTYPE", settings_.freeze_prototype ? sources::kFreezePrototypeJs : ""},
       {"PATTERN", sources::kPatternJs},
       {"IPC", sources::kIpcJs},
       {"CORE", core},
       {"EVENT_INITIALIZATION", sources::kEventInitializationJs}});
}

}  // namespace quarvex::bridge
