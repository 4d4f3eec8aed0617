// The local-page program of the round-trip benchmark with two application commands more:
// `large_result` answers `{"length": N}` with a string of N 'x', so that a small call brings a
// large result back, as the engine's bare paths do beside it; `ipc_credentials` answers the key
// that the call carried, which the access decision has found to be the process's, and the calling
// document's token, so that the benchmark's page can also call over the ipc protocol itself (a
// page of the product has no way to either).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "access/context.h"
#include "access/invoke_request.h"
#include "platform/gtk/gtk_platform.h"
#include "program/process_entry.h"
#include "program/startup.h"

namespace {

constexpr uint64_t kLongestResult = 64 * 1024 * 1024;

// The `length` argument of the call, when it is a count up to kLongestResult.
std::optional<uint64_t> length_asked(const quarvex::access::InvokeBody& body) {
  const auto* arguments = std::get_if<nlohmann::json>(&body);
  if (arguments == nullptr || !arguments->is_object()) return std::nullopt;
  const auto length = arguments->find("length");
  if (length == arguments->end() || !length->is_number_unsigned()) return std::nullopt;
  const auto count = length->get<uint64_t>();
  return count <= kLongestResult ? std::optional(count) : std::nullopt;
}

bool answer_large_result(quarvex::access::InvokeRequest& request) {
  if (request.command != "large_result") return false;
  const std::optional<uint64_t> length = length_asked(request.body);
  if (!length) {
    request.reply(quarvex::access::InvokeFailure{"length: a count of bytes up to 64 MiB"});
  } else {
    request.reply(quarvex::access::InvokeSuccess{'"' + std::string(*length, 'x') + '"'});
  }
  return true;
}

bool answer_ipc_credentials(quarvex::access::InvokeRequest& request) {
  if (request.command != "ipc_credentials") return false;
  const nlohmann::json credentials = {{"invokeKey", request.invoke_key},
                                      {"documentToken", request.document_token}};
  request.reply(quarvex::access::InvokeSuccess{credentials.dump()});
  return true;
}

}  // namespace

int main() {
  return quarvex::program::run_process([] {
    quarvex::platform::gtk::GtkPlatform platform;
    quarvex::runtime::Builder builder = quarvex::runtime::Builder::default_builder();
    builder.on_app_command([](quarvex::access::InvokeRequest& request) {
      return answer_large_result(request) || answer_ipc_credentials(request);
    });
    quarvex::program::start(quarvex::access::build_context, platform, std::move(builder));
  });
}
