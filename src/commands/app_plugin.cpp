/*
 * Answers the application-information commands from an `AppInfo` fixed at construction. `handle`
 * looks the command up in a table of member functions, calls the one it finds and replies at once
 * with the JSON text it returns.
 */
#include "commands/app_plugin.h"

#include <nlohmann/json.hpp>

#include "access/command_groups.h"
#include "access/invoke_request.h"
#include "util/json_text.h"

namespace quarvex::commands {
namespace {

nlohmann::json image_json(const app::Image& image) {
  return {{"width", image.width},
          {"height", image.height},
          {"rgba", nlohmann::json::array_t(image.rgba.begin(), image.rgba.end())}};
}

}  // namespace

// Must be constexpr and stand above `handle`, whose static_assert reads it during compilation. A
// new command needs a row here and an entry in the command group, or the build fails.
constexpr CommandHandler<AppPlugin::Answer> AppPlugin::kAnswers[] = {
    {"version", &AppPlugin::version},
    {"name", &AppPlugin::name},
    {"shell_version", &AppPlugin::shell_version},
    {"identifier", &AppPlugin::identifier},
    {"bundle_type", &AppPlugin::bundle_type},
    {"default_window_icon", &AppPlugin::default_window_icon},
};

AppPlugin::AppPlugin(AppInfo info) : info_(std::move(info)) {}

bool AppPlugin::handle(access::InvokeRequest& request, const access::AccessResult&) {
  static_assert(answers_as_granted(access::kAppCommands, kAnswers));
  const Answer* answer = find_handler(kAnswers, request.command);
  // False means that no reply was sent, so the request is still open.
  if (answer == nullptr) return false;
  request.reply(access::InvokeSuccess{(this->**answer)()});
  return true;
}

std::string AppPlugin::name() const { return util::to_json_text(info_.name); }

std::string AppPlugin::version() const { return util::to_json_text(info_.version); }

std::string AppPlugin::shell_version() const { return util::to_json_text(kShellVersion); }

std::string AppPlugin::identifier() const { return util::to_json_text(info_.identifier); }

std::string AppPlugin::bundle_type() const {
  // `install_type` must hold a callable, as calling an empty std::function throws. Without a type
  // the answer is the bare JSON word null, not a quoted string.
  const std::optional<app::InstallType> type = info_.install_type();
  return type ? util::to_json_text(app::install_type_name(*type)) : "null";
}

std::string AppPlugin::default_window_icon() const {
  return util::to_json_text(image_json(info_.default_window_icon));
}

}  // namespace quarvex::commands
