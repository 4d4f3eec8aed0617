// The local-page program of the round-trip benchmark with one application command more:
// `large_result` answers `{"length": N}` with a string of N 'x', so that a small call brings a
// large result back, as the engine's bare paths do beside it.
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "app/context.h"
#include "app/process_entry.h"
#include "app/startup.h"
#include "platform/gtk/gtk_platform.h"

namespace {

constexpr uint64_t kLongestResult = 64 * 1024 * 1024;

bool answer_large_result(quarvex::bridge::InvokeRequest& request) {
  if (request.command != "large_result") return false;
  const auto* arguments = std::get_if<nlohmann::json>(&request.body);
  const nlohmann::json* length = arguments != nullptr && arguments->is_object() &&
                                         arguments->contains("length")
                                     ? &arguments->at("length")
                                     : nullptr;
  if (length == nullptr || !length->is_number_unsigned() ||
      length->get<uint64_t>() > kLongestResult) {
    request.reply(quarvex::bridge::InvokeFailure{"length: a count of bytes up to 64 MiB"});
    return true;
  }
  request.reply(quarvex::bridge::InvokeSuccess{'"' + std::string(length->get<uint64_t>(), 'x') + '"'});
  return true;
}

}  // namespace

int main() {
  return quarvex::app::run_process([] {
    quarvex::platform::GtkPlatform platform;
    quarvex::runtime::Builder builder = quarvex::runtime::Builder::default_builder();
    builder.on_app_command(answer_large_result);
    quarvex::app::start(quarvex::app::build_context, platform, std::move(builder));
  });
}
