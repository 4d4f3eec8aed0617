// A command of the `path` namespace: its name on the first line, its JSON arguments after it,
// answered in the syntax of each desktop.

#include "access/invoke_request.h"
#include "commands/path_plugin.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "platform/headless/headless_platform.h"
#include "util/json_text.h"

namespace {

using namespace quarvex;

// Whether the plugin answered the call exactly once.
bool answers_once(bridge::PagePlatform syntax, const std::string& command,
                  const nlohmann::json& arguments) {
  platform::headless::HeadlessPlatform desktop;
  commands::PathPlugin plugin(syntax, desktop, "com.quarvex.fuzz", "/work");
  int replies = 0;
  access::InvokeRequest request{
      .command = command,
      .reply = [&](access::InvokeResponse) { ++replies; },
      .body = arguments,
  };
  const bool handled = plugin.handle(request, {});
  return !handled || replies == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [command, rest] = fuzz::split_line(fuzz::as_text(data, size));
  const util::Result<nlohmann::json> arguments = util::parse_json(rest);
  if (!arguments) return 0;
  for (bridge::PagePlatform syntax :
       {bridge::PagePlatform::kLinux, bridge::PagePlatform::kWindows}) {
    fuzz::require(answers_once(syntax, std::string(command), arguments.value()),
                  "a handled call is answered once");
  }
  return 0;
}
