/*
 * Holds the program's settings as plain nested values, with `Config` as the root. Nothing here
 * parses or checks them, so the code that fills a `Config` has to make sure the values make sense
 * together. An optional member tells an unset value from an empty one, and flags that are left
 * alone are false.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/window_config.h"

namespace quarvex::app {

struct Identity {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  // Not optional, so a default-made `Identity` has an empty identifier rather than none.
  std::string identifier;
  std::optional<std::string> main_executable_name;
  std::optional<std::string> schema;
};

enum class BridgePattern { kBrownfield };

struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  bool freeze_prototype = false;
  bool disable_policy_modification = false;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_protocol_allowed_paths;
  BridgePattern pattern = BridgePattern::kBrownfield;
  // Each capability as its JSON text.
  std::vector<std::string> inline_capabilities;
  // An absent map and an empty one are distinct states. Names compare byte for byte, so spellings
  // that differ in case are separate keys, each with one value.
  std::optional<std::map<std::string, std::string>> response_headers;
};

struct AppSettings {
  std::vector<WindowConfig> windows;
  SecuritySettings security;
  bool tray_icon = false;
  bool global_api_object = false;
  bool macos_private_api = false;
  bool linux_desktop_app_id = false;
};

// Only the frontend distribution matters at run time: given as a URL it widens the local origin.
struct BuildSettings {
  std::optional<std::string> dev_url;
  // The URL, the folder and the file list are independent members; the type does not stop several
  // from being set at once.
  std::optional<std::string> frontend_dist_url;
  std::optional<std::string> frontend_dist_folder;
  std::vector<std::string> frontend_dist_files;
  std::optional<std::string> runner;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::vector<std::string> features;
  std::vector<std::string> additional_watch_folders;
  bool remove_unused_commands = false;
};

enum class WebEngineInstallMode { kDownloadBootstrapperSilently };

struct BundleSettings {
  std::vector<std::string> icons;
  WebEngineInstallMode web_engine_install_mode =
      WebEngineInstallMode::kDownloadBootstrapperSilently;
};

struct Config {
  Identity identity;
  AppSettings app;
  BuildSettings build;
  BundleSettings bundle;
  // Each plugin's settings as JSON text, by plugin name.
  std::map<std::string, std::string> plugins;
};

}  // namespace quarvex::app
