// Prints what the shell puts into pages, for the node tests:
//   render_page_scripts windows|linux <invoke key> <window label> <webview label> [https] [freeze]
//     {"initialization": [scripts in injection order], "ipcGlobal": script,
//      "messageSender": the script of the bridge's own world,
//      "fetchWithoutKey": the script that keeps the key out of fetch on engines that need it}
//   render_page_scripts callback-argument < json-text
//     the runCallback argument for the JSON text
//   render_page_scripts channel <callback id>
//     [scripts] of an indexed channel that sends small and large JSON and raw data, then ends
//   render_page_scripts document-reply <document token> <callback id> < json-text
//     [scripts] that answer a post-message call of that document with the JSON text
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/channel.h"
#include "bridge/fetch_without_key.h"
#include "bridge/page_scripts.h"
#include "bridge/post_message_reply.h"
#include "bridge/reply_scripts.h"

namespace {

using namespace quarvex::access;
using namespace quarvex::bridge;

bool has_flag(int argc, char** argv, std::string_view flag) {
  for (int at = 5; at < argc; ++at) {
    if (argv[at] == flag) return true;
  }
  return false;
}

class RecordingWebView : public WebViewTarget {
 public:
  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return label_; }
  bool is_alive() const override { return true; }
  void evaluate_script(const std::string& script, ScriptCompletion on_done) override {
    scripts.push_back(script);
    if (on_done) on_done(true);
  }

  std::vector<std::string> scripts;

 private:
  std::string label_ = "main";
};

int print_page_scripts(int argc, char** argv) {
  const PagePlatform platform =
      std::string_view(argv[1]) == "linux" ? PagePlatform::kLinux : PagePlatform::kWindows;
  const PageScripts scripts(
      InvokeKey::from_text(argv[2]),
      {.platform = platform, .freeze_prototype = has_flag(argc, argv, "freeze")});
  const nlohmann::json rendered = {
      {"initialization",
       scripts.initialization_scripts({.window_label = argv[3],
                                       .webview_label = argv[4],
                                       .use_https_scheme = has_flag(argc, argv, "https")})},
      {"ipcGlobal", scripts.ipc_global_script()},
      {"messageSender", scripts.message_sender_script()},
      {"fetchWithoutKey", fetch_without_key_script()},
  };
  std::cout << rendered.dump() << '\n';
  return 0;
}

int print_callback_argument() {
  const std::string json(std::istreambuf_iterator<char>(std::cin), {});
  std::cout << callback_argument(json);
  return 0;
}

int print_channel_scripts(uint32_t callback_id) {
  auto webview = std::make_shared<RecordingWebView>();
  ChannelDataQueue queue;
  {
    IndexedChannel channel(WebViewEvaluator(webview, [](auto task) { task(); }), queue,
                           callback_id);
    channel.send(InvokeSuccess{R"({"small":true})"});
    channel.send(InvokeRawSuccess{{1, 2, 3}});
    channel.send(InvokeSuccess{'"' + std::string(kDirectJsonLimit, 'j') + '"'});
    channel.send(InvokeRawSuccess{std::vector<uint8_t>(kDirectRawLimit, 9)});
  }
  std::cout << nlohmann::json(webview->scripts).dump() << '\n';
  return 0;
}

int print_document_reply(std::string_view document_token, uint32_t callback_id) {
  auto webview = std::make_shared<RecordingWebView>();
  ChannelDataQueue queue;
  const std::string json(std::istreambuf_iterator<char>(std::cin), {});
  const WebViewEvaluator page(webview, [](auto task) { task(); });
  reply_by_script(page.for_document(document_token), queue,
                  {.success_callback = callback_id, .custom_protocol_ipc_blocked = true},
                  InvokeSuccess{json});
  std::cout << nlohmann::json(webview->scripts).dump() << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "callback-argument") return print_callback_argument();
  if (mode == "channel" && argc == 3) {
    return print_channel_scripts(static_cast<uint32_t>(std::stoul(argv[2])));
  }
  if (mode == "document-reply" && argc == 4) {
    return print_document_reply(argv[2], static_cast<uint32_t>(std::stoul(argv[3])));
  }
  if ((mode == "windows" || mode == "linux") && argc >= 5) return print_page_scripts(argc, argv);
  std::cerr << "usage: render_page_scripts windows|linux <key> <window> <webview> [https] "
               "[freeze] | callback-argument | channel <callback id> | document-reply <token> "
               "<callback id>\n";
  return 2;
}
