#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "access/plugin_registry.h"
#include "app/default_window_icon.h"
#include "app/install_type.h"
#include "commands/command_handlers.h"

namespace quarvex::commands {

// The version of the shell runtime that pages talk to, reported by `shell_version`.
inline constexpr std::string_view kShellVersion = "0.1.0";

// What the application-information commands report.
struct AppInfo {
  std::string name;
  std::string version;
  std::string identifier;
  app::Image default_window_icon;
  std::function<std::optional<app::InstallType>()> install_type = app::current_install_type;
};

// The `app` namespace. `bundle_type` reads the install type anew on each call and gives its name
// or null; `default_window_icon` gives {"width": w, "height": h, "rgba": [bytes...]}, the pixels
// as numbers, rows from the top.
class AppPlugin : public access::Plugin {
 public:
  explicit AppPlugin(AppInfo info);

  bool handle(access::InvokeRequest& request, const access::AccessResult& access) override;

 private:
  // Each gives the JSON text of its command's answer.
  using Answer = std::string (AppPlugin::*)() const;
  static const CommandHandler<Answer> kAnswers[];

  std::string name() const;
  std::string version() const;
  std::string shell_version() const;
  std::string identifier() const;
  std::string bundle_type() const;
  std::string default_window_icon() const;

  AppInfo info_;
};

}  // namespace quarvex::commands
