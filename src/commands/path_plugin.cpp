#include "commands/path_plugin.h"

#include "bridge/command_arguments.h"

namespace quarvex::commands {
namespace {

using port::KnownFolder;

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

const NamedFolder* named_folder(std::string_view name) {
  for (const NamedFolder& folder : kFolders) {
    if (folder.name == name) return &folder;
  }
  return nullptr;
}

// A command that reads `path` and answers with a text or a flag of it.
template <typename Answer>
CommandOutcome of_path(const bridge::CommandArguments& arguments, Answer answer) {
  const util::Result<std::string> path = arguments.text("path");
  if (!path) return path.error();
  return nlohmann::json(answer(path.value()));
}

template <typename Answer>
CommandOutcome of_paths(const bridge::CommandArguments& arguments, Answer answer) {
  const util::Result<std::vector<std::string>> paths = arguments.texts("paths");
  if (!paths) return paths.error();
  return nlohmann::json(answer(paths.value()));
}

}  // namespace

std::optional<CommandOutcome> PathPlugin::outcome(const access::InvokeRequest& request) {
  const std::string& command = request.command;
  const bridge::CommandArguments arguments(request);
  const PathSyntax& syntax = syntax_;
  if (command == "resolve_directory") return resolve_directory(arguments);
  if (command == "resolve") {
    return of_paths(arguments,
                    [&](const auto& paths) { return syntax.resolve(current_directory_, paths); });
  }
  if (command == "join") {
    return of_paths(arguments, [&](const auto& paths) { return syntax.join(paths); });
  }
  if (command == "normalize") {
    return of_path(arguments, [&](const auto& path) { return syntax.normalize(path); });
  }
  if (command == "dirname") {
    return of_path(arguments, [&](const auto& path) { return syntax.dirname(path); });
  }
  if (command == "extname") {
    return of_path(arguments, [&](const auto& path) { return syntax.extname(path); });
  }
  if (command == "is_absolute") {
    return of_path(arguments, [&](const auto& path) { return syntax.is_absolute(path); });
  }
  if (command == "basename") {
    const util::Result<std::string> suffix = arguments.text_or("ext", "");
    if (!suffix) return CommandOutcome(suffix.error());
    return of_path(arguments,
                   [&](const auto& path) { return syntax.basename(path, suffix.value()); });
  }
  return std::nullopt;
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
  if (!base) return util::Error{"the system names no " + name.value() + " folder"};
  std::vector<std::string> parts{base->string()};
  if (folder->of_application) parts.push_back(identifier_);
  parts.emplace_back(folder->below);
  parts.push_back(path.value());
  return nlohmann::json(syntax_.join(parts));
}

}  // namespace quarvex::commands
