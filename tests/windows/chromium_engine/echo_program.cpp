// The Windows program with one application command more: `echo` answers a call with its own
// arguments, raw bytes as raw bytes, so that a page can check that its bodies cross the engine
// byte for byte.
#include <windows.h>

#include <nlohmann/json.hpp>
#include <variant>

#include "access/context.h"
#include "access/invoke_request.h"
#include "platform/win32/webview2_engine.h"
#include "platform/win32/win32_platform.h"
#include "program/process_entry.h"
#include "program/startup.h"

namespace {

bool answer_echo(quarvex::access::InvokeRequest& request) {
  if (request.command != "echo") return false;
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&request.body)) {
    request.reply(quarvex::access::InvokeRawSuccess{*bytes});
  } else {
    request.reply(quarvex::access::InvokeSuccess{std::get<nlohmann::json>(request.body).dump()});
  }
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return quarvex::program::run_process([] {
    quarvex::platform::win32::Win32Platform platform(
        std::make_unique<quarvex::platform::win32::WebView2Engine>());
    quarvex::runtime::Builder builder = quarvex::runtime::Builder::default_builder();
    builder.on_app_command(answer_echo);
    quarvex::program::start(quarvex::access::build_context, platform, std::move(builder));
  });
}
