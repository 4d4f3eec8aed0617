#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/window_config.h"
#include "util/result.h"

namespace quarvex::window {

// Turns off the engine's own pop-up interfaces and its reputation checks of downloaded files.
inline constexpr std::string_view kDisabledFeaturesArgument =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
// Media may start without a user gesture in every web view of this program.
inline constexpr std::string_view kAutoplayArgument = "--autoplay-policy=no-user-gesture-required";

// What the web engine of one web view runs with.
struct EngineEnvironment {
  // None leaves the folder to the engine's own default.
  std::optional<std::filesystem::path> user_data_folder;
  std::string browser_arguments;
  std::string language;
  bool browser_extensions_enabled = false;
  bool in_private = false;
};

// The per-user local data folder joined with the application's identifier; none without the
// local data folder.
std::optional<std::filesystem::path> user_data_folder(
    const std::optional<std::filesystem::path>& local_data_folder, std::string_view identifier);

// `additionalBrowserArgs` alone when given. Fails on a proxy address that is not an http or
// socks5 URL with a host.
util::Result<std::string> browser_arguments(const app::WindowConfig& config);

util::Result<EngineEnvironment> engine_environment(
    const app::WindowConfig& config, std::string_view identifier,
    const std::optional<std::filesystem::path>& local_data_folder, std::string language);

}  // namespace quarvex::window
