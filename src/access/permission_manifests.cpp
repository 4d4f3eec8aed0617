#include "access/permission_manifests.h"

#include <span>

namespace quarvex::access {
namespace {

// Commands in manifest order; default sets as the commands that their `allow-` members name, in
// the order in which the sets store them.
constexpr std::string_view kAppCommands[] = {"app_hide",
                                             "app_show",
                                             "bundle_type",
                                             "default_window_icon",
                                             "fetch_data_store_identifiers",
                                             "identifier",
                                             "name",
                                             "remove_data_store",
                                             "set_app_theme",
                                             "set_dock_visibility",
                                             "shell_version",
                                             "version"};
constexpr std::string_view kAppDefaults[] = {"version", "name", "shell_version", "identifier",
                                             "bundle_type"};
constexpr std::string_view kEventCommands[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view kEventDefaults[] = {"listen", "unlisten", "emit", "emit_to"};
constexpr std::string_view kImageCommands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kImageDefaults[] = {"new", "from_bytes", "from_path", "rgba", "size"};
constexpr std::string_view kMenuCommands[] = {"append",
                                              "create_default",
                                              "get",
                                              "insert",
                                              "is_checked",
                                              "is_enabled",
                                              "items",
                                              "new",
                                              "popup",
                                              "prepend",
                                              "remove",
                                              "remove_at",
                                              "set_accelerator",
                                              "set_as_app_menu",
                                              "set_as_help_menu_for_nsapp",
                                              "set_as_window_menu",
                                              "set_as_windows_menu_for_nsapp",
                                              "set_checked",
                                              "set_enabled",
                                              "set_icon",
                                              "set_text",
                                              "text"};
constexpr std::string_view kMenuDefaults[] = {"new",
                                              "append",
                                              "prepend",
                                              "insert",
                                              "remove",
                                              "remove_at",
                                              "items",
                                              "get",
                                              "popup",
                                              "create_default",
                                              "set_as_app_menu",
                                              "set_as_window_menu",
                                              "text",
                                              "set_text",
                                              "is_enabled",
                                              "set_enabled",
                                              "set_accelerator",
                                              "set_as_windows_menu_for_nsapp",
                                              "set_as_help_menu_for_nsapp",
                                              "is_checked",
                                              "set_checked",
                                              "set_icon"};
constexpr std::string_view kPathCommands[] = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory"};
constexpr std::string_view kPathDefaults[] = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute"};
constexpr std::string_view kResourcesCommands[] = {"close"};
constexpr std::string_view kResourcesDefaults[] = {"close"};
constexpr std::string_view kTrayCommands[] = {"get_by_id",
                                              "new",
                                              "remove_by_id",
                                              "set_icon",
                                              "set_icon_as_template",
                                              "set_menu",
                                              "set_show_menu_on_left_click",
                                              "set_temp_dir_path",
                                              "set_title",
                                              "set_tooltip",
                                              "set_visible"};
constexpr std::string_view kTrayDefaults[] = {"new",
                                              "get_by_id",
                                              "remove_by_id",
                                              "set_icon",
                                              "set_menu",
                                              "set_tooltip",
                                              "set_title",
                                              "set_visible",
                                              "set_temp_dir_path",
                                              "set_icon_as_template",
                                              "set_show_menu_on_left_click"};
constexpr std::string_view kWebviewCommands[] = {"clear_all_browsing_data",
                                                 "create_webview",
                                                 "create_webview_window",
                                                 "get_all_webviews",
                                                 "internal_toggle_devtools",
                                                 "print",
                                                 "reparent",
                                                 "set_webview_auto_resize",
                                                 "set_webview_background_color",
                                                 "set_webview_focus",
                                                 "set_webview_position",
                                                 "set_webview_size",
                                                 "set_webview_zoom",
                                                 "webview_close",
                                                 "webview_hide",
                                                 "webview_position",
                                                 "webview_show",
                                                 "webview_size"};
constexpr std::string_view kWebviewDefaults[] = {"get_all_webviews", "webview_position",
                                                 "webview_size", "internal_toggle_devtools"};
constexpr std::string_view kWindowCommands[] = {"available_monitors",
                                                "center",
                                                "close",
                                                "create",
                                                "current_monitor",
                                                "cursor_position",
                                                "destroy",
                                                "get_all_windows",
                                                "hide",
                                                "inner_position",
                                                "inner_size",
                                                "internal_toggle_maximize",
                                                "is_always_on_top",
                                                "is_closable",
                                                "is_decorated",
                                                "is_enabled",
                                                "is_focused",
                                                "is_fullscreen",
                                                "is_maximizable",
                                                "is_maximized",
                                                "is_minimizable",
                                                "is_minimized",
                                                "is_resizable",
                                                "is_visible",
                                                "maximize",
                                                "minimize",
                                                "monitor_from_point",
                                                "outer_position",
                                                "outer_size",
                                                "primary_monitor",
                                                "request_user_attention",
                                                "scale_factor",
                                                "set_always_on_bottom",
                                                "set_always_on_top",
                                                "set_background_color",
                                                "set_badge_count",
                                                "set_badge_label",
                                                "set_closable",
                                                "set_content_protected",
                                                "set_cursor_grab",
                                                "set_cursor_icon",
                                                "set_cursor_position",
                                                "set_cursor_visible",
                                                "set_decorations",
                                                "set_effects",
                                                "set_enabled",
                                                "set_focus",
                                                "set_focusable",
                                                "set_fullscreen",
                                                "set_icon",
                                                "set_ignore_cursor_events",
                                                "set_max_size",
                                                "set_maximizable",
                                                "set_min_size",
                                                "set_minimizable",
                                                "set_overlay_icon",
                                                "set_position",
                                                "set_progress_bar",
                                                "set_resizable",
                                                "set_shadow",
                                                "set_simple_fullscreen",
                                                "set_size",
                                                "set_size_constraints",
                                                "set_skip_taskbar",
                                                "set_theme",
                                                "set_title",
                                                "set_title_bar_style",
                                                "set_visible_on_all_workspaces",
                                                "show",
                                                "start_dragging",
                                                "start_resize_dragging",
                                                "theme",
                                                "title",
                                                "toggle_maximize",
                                                "unmaximize",
                                                "unminimize"};
constexpr std::string_view kWindowDefaults[] = {"get_all_windows",    "scale_factor",
                                                "inner_position",     "outer_position",
                                                "inner_size",         "outer_size",
                                                "is_fullscreen",      "is_minimized",
                                                "is_maximized",       "is_focused",
                                                "is_decorated",       "is_resizable",
                                                "is_maximizable",     "is_minimizable",
                                                "is_closable",        "is_visible",
                                                "is_enabled",         "title",
                                                "current_monitor",    "primary_monitor",
                                                "monitor_from_point", "available_monitors",
                                                "cursor_position",    "theme",
                                                "is_always_on_top",   "internal_toggle_maximize"};
constexpr std::string_view kLogCommands[] = {"log"};
constexpr std::string_view kLogDefaults[] = {"log"};

struct NamespaceTable {
  std::string_view manifest_key;
  std::span<const std::string_view> commands;
  std::span<const std::string_view> default_commands;
};

constexpr NamespaceTable kNamespaces[] = {
    {"core:app", kAppCommands, kAppDefaults},
    {"core:event", kEventCommands, kEventDefaults},
    {"core:image", kImageCommands, kImageDefaults},
    {"core:menu", kMenuCommands, kMenuDefaults},
    {"core:path", kPathCommands, kPathDefaults},
    {"core:resources", kResourcesCommands, kResourcesDefaults},
    {"core:tray", kTrayCommands, kTrayDefaults},
    {"core:webview", kWebviewCommands, kWebviewDefaults},
    {"core:window", kWindowCommands, kWindowDefaults},
    {"log", kLogCommands, kLogDefaults},
};

constexpr std::string_view kCoreManifestKey = "core";

// Manifests whose default sets make up the `core` default set, in its stored order; `log` is not
// among them.
constexpr std::string_view kCoreDefaultMembers[] = {
    "core:path",  "core:event",     "core:window", "core:webview", "core:app",
    "core:image", "core:resources", "core:menu",   "core:tray",
};

PermissionManifest namespace_manifest(const NamespaceTable& table) {
  PermissionManifest manifest;
  for (std::string_view command : table.commands) {
    std::string allow = permission_identifier("allow", command);
    std::string deny = permission_identifier("deny", command);
    manifest.permissions.emplace(
        allow, Permission{.identifier = allow, .allowed_commands = {std::string(command)}});
    manifest.permissions.emplace(
        deny, Permission{.identifier = deny, .denied_commands = {std::string(command)}});
  }
  PermissionSetRecord defaults{.identifier = kDefaultSetIdentifier};
  for (std::string_view command : table.default_commands) {
    defaults.permissions.push_back(permission_identifier("allow", command));
  }
  manifest.default_set = std::move(defaults);
  return manifest;
}

PermissionManifest core_manifest() {
  PermissionSetRecord defaults{.identifier = kDefaultSetIdentifier};
  for (std::string_view manifest_key : kCoreDefaultMembers) {
    defaults.permissions.push_back(std::string(manifest_key) + ":" + kDefaultSetIdentifier);
  }
  return PermissionManifest{.default_set = std::move(defaults)};
}

}  // namespace

std::string permission_identifier(std::string_view action, std::string_view command) {
  std::string identifier = std::string(action) + "-" + std::string(command);
  for (char& c : identifier) {
    if (c == '_') c = '-';
  }
  return identifier;
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
  constexpr std::string_view kCoreNamespacePrefix = "core:";
  if (manifest_key.starts_with(kCoreNamespacePrefix)) {
    manifest_key.remove_prefix(kCoreNamespacePrefix.size());
  }
  std::string key(kPluginCommandPrefix);
  key.append(manifest_key).append("|").append(command);
  return key;
}

Manifests build_permission_manifests() {
  Manifests manifests;
  manifests.emplace(kCoreManifestKey, core_manifest());
  for (const NamespaceTable& table : kNamespaces) {
    manifests.emplace(table.manifest_key, namespace_manifest(table));
  }
  return manifests;
}

}  // namespace quarvex::access
