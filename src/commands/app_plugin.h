#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "access/plugin_registry.h"
#include "app/default_window_icon.h"
#include "app/install_type.h"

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
  // JSON text of the answer, or nothing for a command this namespace does not have.
  std::optional<std::string> answer_to(std::string_view command) const;

  AppInfo info_;
  // Answers that never change, serialised once.
  std::map<std::string, std::string, std::less<>> fixed_answers_;
};

}  // namespace quarvex::commands
