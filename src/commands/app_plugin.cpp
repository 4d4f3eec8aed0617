#include "commands/app_plugin.h"

#include "util/json_text.h"

namespace quarvex::commands {
namespace {

nlohmann::json image_json(const app::Image& image) {
  return {{"width", image.width},
          {"height", image.height},
          {"rgba", nlohmann::json::array_t(image.rgba.begin(), image.rgba.end())}};
}

}  // namespace

AppPlugin::AppPlugin(AppInfo info) : info_(std::move(info)) {
  fixed_answers_ = {
      {"name", util::to_json_text(info_.name)},
      {"version", util::to_json_text(info_.version)},
      {"identifier", util::to_json_text(info_.identifier)},
      {"shell_version", util::to_json_text(kShellVersion)},
  };
}

bool AppPlugin::handle(access::InvokeRequest& request, const access::AccessResult&) {
  std::optional<std::string> answer = answer_to(request.command);
  if (!answer) return false;
  request.reply(access::InvokeSuccess{std::move(*answer)});
  return true;
}

std::optional<std::string> AppPlugin::answer_to(std::string_view command) const {
  if (const auto fixed = fixed_answers_.find(command); fixed != fixed_answers_.end()) {
    return fixed->second;
  }
  if (command == "bundle_type") {
    const std::optional<app::InstallType> type = info_.install_type();
    return type ? util::to_json_text(app::install_type_name(*type)) : "null";
  }
  if (command == "default_window_icon")
    return util::to_json_text(image_json(info_.default_window_icon));
  return std::nullopt;
}

}  // namespace quarvex::commands
