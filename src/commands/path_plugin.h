#pragma once

#include <optional>
#include <string>

#include "commands/command_handlers.h"
#include "commands/path_plugin_syntax.h"
#include "commands/window_plugin_support.h"
#include "port/platform.h"

namespace quarvex::commands {

// The `path` namespace: path texts in the desktop's own syntax, and the folders the desktop names
// for the user and for this application. It reads no file.
//
// `resolve_directory` takes a folder name: "home", "data", "localData", "config", "cache",
// "temp", "document", "download", "desktop", "resource", or one of the application's folders
// below them, "appData", "appLocalData", "appConfig", "appCache" and "appLog".
class PathPlugin : public AnsweringPlugin {
 public:
  // Relative paths resolve against `current_directory`; application folders are named after
  // `identifier`.
  PathPlugin(bridge::PagePlatform page_platform, port::Platform& platform, std::string identifier,
             std::string current_directory)
      : syntax_(page_platform),
        platform_(platform),
        identifier_(std::move(identifier)),
        current_directory_(std::move(current_directory)) {}

 private:
  using Answer = CommandOutcome (PathPlugin::*)(const bridge::CommandArguments& arguments) const;
  static const CommandHandler<Answer> kAnswers[];

  std::optional<CommandOutcome> outcome(const access::InvokeRequest& request) override;
  CommandOutcome resolve_directory(const bridge::CommandArguments& arguments) const;
  CommandOutcome resolve(const bridge::CommandArguments& arguments) const;
  CommandOutcome join(const bridge::CommandArguments& arguments) const;
  CommandOutcome basename(const bridge::CommandArguments& arguments) const;
  // A command that reads `path` and answers with what `transform` makes of it.
  template <auto transform>
  CommandOutcome of_path(const bridge::CommandArguments& arguments) const;

  PathSyntax syntax_;
  port::Platform& platform_;
  std::string identifier_;
  std::string current_directory_;
};

}  // namespace quarvex::commands
