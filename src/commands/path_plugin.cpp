/*
 * Answers path commands by working on path texts, and asks the platform only where a known folder
 * lies. `outcome` picks a method from the table, which reads its arguments and returns either a
 * JSON value or the first error it meets. `of_path` and `of_paths` hold the steps shared by
 * commands that take one path or a list; `resolve_directory` looks up a folder and joins further
 * parts to it.
 */
#include "commands/path_plugin.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "access/command_groups.h"
#include "access/invoke_request.h"
#include "bridge/command_arguments.h"

namespace quarvex::commands {
namespace {

using port::KnownFolder;

// Describes how a folder name sent by a page becomes a path: the platform folder `base`, then the
// application's identifier if `of_application` is set, then the subfolder `below`.
struct NamedFolder {
  std::string_view name;
  KnownFolder base;
  bool of_application = false;
  std::string_view below = {};
};

constexpr NamedFolder kFolders[] = {
    {"home", KnownFolder::kHome},
    {"data", KnownFolder::kData},
    {"localData", KnownFolder::kLocalData},
    {"config", KnownFolder::kConfig},
    {"cache", KnownFolder::kCache},
    {"temp", KnownFolder::kTemp},
    {"document", KnownFolder::kDocument},
    {"download", KnownFolder::kDownload},
    {"desktop", KnownFolder::kDesktop},
    {"resource", KnownFolder::kResource},
    {"appData", KnownFolder::kData, true},
    {"appLocalData", KnownFolder::kLocalData, true},
    {"appConfig", KnownFolder::kConfig, true},
    {"appCache", KnownFolder::kCache, true},
    {"appLog", KnownFolder::kLocalData, true, "logs"},
};

// Names match exactly, including case, so "appdata" finds nothing and gives null.
const NamedFolder* named_folder(std::string_view name) {
  for (const NamedFolder& folder : kFolders) {
    if (folder.name == name) return &folder;
  }
  return nullptr;
}

// A command that reads `paths` and answers with what `answer` makes of them.
template <typename Answer>
CommandOutcome of_paths(const bridge::CommandArguments& arguments, Answer answer) {
  // The argument is decoded before `answer` runs, so `answer` sees only a valid list. It is called
  // before this function returns, which lets callers pass lambdas that capture by reference.
  const util::Result<std::vector<std::string>> paths = arguments.texts("paths");
  if (!paths) return paths.error();
  return nlohmann::json(answer(paths.value()));
}

}  // namespace

// `transform` is a `PathSyntax` member taking one path, and its result may be of any type that
// converts to JSON. Another command of this shape therefore needs no method of its own, just a
// table row and its entry in the command group.
template <auto transform>
CommandOutcome PathPlugin::of_path(const bridge::CommandArguments& arguments) const {
  const util::Result<std::string> path = arguments.text("path");
  if (!path) return path.error();
  return nlohmann::json(std::invoke(transform, syntax_, path.value()));
}

constexpr CommandHandler<PathPlugin::Answer> PathPlugin::kAnswers[] = {
    {"resolve_directory", &PathPlugin::resolve_directory},
    {"resolve", &PathPlugin::resolve},
    {"normalize", &PathPlugin::of_path<&PathSyntax::normalize>},
    {"join", &PathPlugin::join},
    {"dirname", &PathPlugin::of_path<&PathSyntax::dirname>},
    {"extname", &PathPlugin::of_path<&PathSyntax::extname>},
    {"basename", &PathPlugin::basename},
    {"is_absolute", &PathPlugin::of_path<&PathSyntax::is_absolute>},
};

std::optional<CommandOutcome> PathPlugin::outcome(const access::InvokeRequest& request) {
  static_assert(answers_as_granted(access::kPathCommands, kAnswers));
  const Answer* answer = find_handler(kAnswers, request.command);
  // No value means the command is not one of this plugin's; a command that fails still gives an
  // outcome, which holds the error.
  if (answer == nullptr) return std::nullopt;
  return (this->**answer)(bridge::CommandArguments(request));
}

CommandOutcome PathPlugin::resolve(const bridge::CommandArguments& arguments) const {
  return of_paths(arguments,
                  [&](const auto& paths) { return syntax_.resolve(current_directory_, paths); });
}

CommandOutcome PathPlugin::join(const bridge::CommandArguments& arguments) const {
  return of_paths(arguments, [&](const auto& paths) { return syntax_.join(paths); });
}

CommandOutcome PathPlugin::basename(const bridge::CommandArguments& arguments) const {
  // `ext` may be left out and then counts as empty. It is read before `path`, so if both are
  // unusable the error is about `ext`.
  const util::Result<std::string> suffix = arguments.text_or("ext", "");
  if (!suffix) return suffix.error();
  const util::Result<std::string> path = arguments.text("path");
  if (!path) return path.error();
  return nlohmann::json(syntax_.basename(path.value(), suffix.value()));
}

CommandOutcome PathPlugin::resolve_directory(const bridge::CommandArguments& arguments) const {
  const util::Result<std::string> name = arguments.text("directory");
  if (!name) return name.error();
  const util::Result<std::string> path = arguments.text_or("path", "");
  if (!path) return path.error();
  const NamedFolder* folder = named_folder(name.value());
  if (folder == nullptr) {
    return util::Error{bridge::invalid_args_message("directory", "resolve_directory",
                                                    "unknown folder " + name.value())};
  }
  const std::optional<std::filesystem::path> base = platform_.known_folder(folder->base);
  // The argument was valid here and the platform has no such folder, so this is a plain error
  // rather than an invalid-argument message.
  if (!base) return util::Error{"the system names no " + name.value() + " folder"};
  // The order of the parts is the order in the path. "appLog" with the path "a.txt" joins the
  // local data folder, the identifier, "logs" and "a.txt".
  std::vector<std::string> parts{base->string()};
  if (folder->of_application) parts.push_back(identifier_);
  // Added even when empty, as is the path below: "home" without a path hands `join` the base and
  // two empty texts.
  parts.emplace_back(folder->below);
  parts.push_back(path.value());
  return nlohmann::json(syntax_.join(parts));
}

}  // namespace quarvex::commands
