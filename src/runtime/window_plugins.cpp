/*
 * Adds three plugins to the registry in a fixed order and stops at the first refusal; names added
 * before it stay registered.
 */
#include "runtime/window_plugins.h"

#include <filesystem>

#include "commands/path_plugin.h"
#include "commands/webview_plugin.h"
#include "commands/window_plugin.h"

namespace quarvex::runtime {

util::Status register_window_plugins(access::PluginRegistry& registry,
                                     shell::WindowRegistry& windows, port::Platform& platform,
                                     std::string identifier) {
  if (auto added =
          registry.add("window", std::make_unique<commands::WindowPlugin>(windows, platform));
      !added) {
    return added;
  }
  if (auto added = registry.add("webview", std::make_unique<commands::WebviewPlugin>(windows));
      !added) {
    return added;
  }
  // The program never changes its working folder, so it is read once.
  std::error_code unreadable;
  // The error_code overload reports a failed lookup instead of throwing. An unreadable folder then
  // reaches the path plugin as an empty string and does not fail the registration.
  const std::filesystem::path current = std::filesystem::current_path(unreadable);
  return registry.add("path", std::make_unique<commands::PathPlugin>(
                                  platform.page_platform(), platform, std::move(identifier),
                                  unreadable ? std::string() : current.string()));
}

}  // namespace quarvex::runtime
