/*
 * Holds, as compile-time data, one array of rows for each of ten command groups, each row pairing
 * a bare command name with its default. kCommandGroups at the end ties each array to its manifest
 * key. Its entries hold spans over the arrays instead of copies, so a row added to an array
 * reaches a reader of the group with no second edit, while a new array must also be listed there
 * to be found through it. Names are unique only within a group: "new", for example, stands in
 * three of them.
 */
#pragma once

#include "access/command_group.h"

namespace quarvex::access {

// One table per command group: every command of its manifest and its default permission. The
// manifests are generated from these tables, and each group that the program answers checks its
// dispatch against its table when it is compiled, so no command is granted that nothing answers
// and none is answered that no permission names. Commands allowed by default come first, in the
// order in which the default set stores them; the rest follow alphabetically.

inline constexpr GroupCommand kAppCommands[] = {
    {"version", ByDefault::kAllowed},
    {"name", ByDefault::kAllowed},
    {"shell_version", ByDefault::kAllowed},
    {"identifier", ByDefault::kAllowed},
    {"bundle_type", ByDefault::kAllowed},
    {"app_hide", ByDefault::kNotAllowed},
    {"app_show", ByDefault::kNotAllowed},
    {"default_window_icon", ByDefault::kNotAllowed},
    {"fetch_data_store_identifiers", ByDefault::kNotAllowed},
    {"remove_data_store", ByDefault::kNotAllowed},
    {"set_app_theme", ByDefault::kNotAllowed},
    {"set_dock_visibility", ByDefault::kNotAllowed},
};

// Every row is allowed by default, so this group has no second, alphabetical part. A row added as
// kNotAllowed belongs after "emit_to", which keeps the default set's stored order as it is.
inline constexpr GroupCommand kEventCommands[] = {
    {"listen", ByDefault::kAllowed},
    {"unlisten", ByDefault::kAllowed},
    {"emit", ByDefault::kAllowed},
    {"emit_to", ByDefault::kAllowed},
};

// Rows are laid out two to a line but form one sequence, read left to right and then down: "new",
// "from_bytes", "from_path", "rgba", "size". Reordering them for looks would change the order of
// the default set.
inline constexpr GroupCommand kImageCommands[] = {
    {"new", ByDefault::kAllowed},       {"from_bytes", ByDefault::kAllowed},
    {"from_path", ByDefault::kAllowed}, {"rgba", ByDefault::kAllowed},
    {"size", ByDefault::kAllowed},
};

// names_command compares whole names, so "set_as_window_menu" and "set_as_windows_menu_for_nsapp"
// are separate commands, each needing its own row. A default holds for this group alone:
// "set_icon" and "set_enabled" are allowed here, while the rows of the same names in
// kWindowCommands are not.
inline constexpr GroupCommand kMenuCommands[] = {
    {"new", ByDefault::kAllowed},
    {"append", ByDefault::kAllowed},
    {"prepend", ByDefault::kAllowed},
    {"insert", ByDefault::kAllowed},
    {"remove", ByDefault::kAllowed},
    {"remove_at", ByDefault::kAllowed},
    {"items", ByDefault::kAllowed},
    {"get", ByDefault::kAllowed},
    {"popup", ByDefault::kAllowed},
    {"create_default", ByDefault::kAllowed},
    {"set_as_app_menu", ByDefault::kAllowed},
    {"set_as_window_menu", ByDefault::kAllowed},
    {"text", ByDefault::kAllowed},
    {"set_text", ByDefault::kAllowed},
    {"is_enabled", ByDefault::kAllowed},
    {"set_enabled", ByDefault::kAllowed},
    {"set_accelerator", ByDefault::kAllowed},
    {"set_as_windows_menu_for_nsapp", ByDefault::kAllowed},
    {"set_as_help_menu_for_nsapp", ByDefault::kAllowed},
    {"is_checked", ByDefault::kAllowed},
    {"set_checked", ByDefault::kAllowed},
    {"set_icon", ByDefault::kAllowed},
};

// The sequence runs across each line before going down, so "resolve" is second and "normalize"
// third. "resolve_directory" does not cover "resolve": a lookup has no prefix matching, and each
// name must have a row of its own.
inline constexpr GroupCommand kPathCommands[] = {
    {"resolve_directory", ByDefault::kAllowed}, {"resolve", ByDefault::kAllowed},
    {"normalize", ByDefault::kAllowed},         {"join", ByDefault::kAllowed},
    {"dirname", ByDefault::kAllowed},           {"extname", ByDefault::kAllowed},
    {"basename", ByDefault::kAllowed},          {"is_absolute", ByDefault::kAllowed},
};

// A single command still needs an array, because CommandGroup takes a span of rows. This "close"
// is allowed by default and is unrelated to the "close" of kWindowCommands, which is not; the
// manifest key tells them apart.
inline constexpr GroupCommand kResourcesCommands[] = {
    {"close", ByDefault::kAllowed},
};

// All rows are allowed by default, the setters included, so a page granted this group's default
// set gets the commands that change things along with "get_by_id". Changing one row to kNotAllowed
// takes that command out of the default set, and the row then has to move behind the allowed ones.
inline constexpr GroupCommand kTrayCommands[] = {
    {"new", ByDefault::kAllowed},
    {"get_by_id", ByDefault::kAllowed},
    {"remove_by_id", ByDefault::kAllowed},
    {"set_icon", ByDefault::kAllowed},
    {"set_menu", ByDefault::kAllowed},
    {"set_tooltip", ByDefault::kAllowed},
    {"set_title", ByDefault::kAllowed},
    {"set_visible", ByDefault::kAllowed},
    {"set_temp_dir_path", ByDefault::kAllowed},
    {"set_icon_as_template", ByDefault::kAllowed},
    {"set_show_menu_on_left_click", ByDefault::kAllowed},
};

// The first four rows make up the default set and the other fourteen stay outside it. A
// kNotAllowed row is still a command of the manifest with an `allow-` permission of its own; it is
// merely not granted through the default set. A new row of that kind goes to its alphabetical
// place after "internal_toggle_devtools", not to the end of the table.
inline constexpr GroupCommand kWebviewCommands[] = {
    {"get_all_webviews", ByDefault::kAllowed},
    {"webview_position", ByDefault::kAllowed},
    {"webview_size", ByDefault::kAllowed},
    {"internal_toggle_devtools", ByDefault::kAllowed},
    {"clear_all_browsing_data", ByDefault::kNotAllowed},
    {"create_webview", ByDefault::kNotAllowed},
    {"create_webview_window", ByDefault::kNotAllowed},
    {"print", ByDefault::kNotAllowed},
    {"reparent", ByDefault::kNotAllowed},
    {"set_webview_auto_resize", ByDefault::kNotAllowed},
    {"set_webview_background_color", ByDefault::kNotAllowed},
    {"set_webview_focus", ByDefault::kNotAllowed},
    {"set_webview_position", ByDefault::kNotAllowed},
    {"set_webview_size", ByDefault::kNotAllowed},
    {"set_webview_zoom", ByDefault::kNotAllowed},
    {"webview_close", ByDefault::kNotAllowed},
    {"webview_hide", ByDefault::kNotAllowed},
    {"webview_show", ByDefault::kNotAllowed},
};

// The default set is the first 26 rows, down to "internal_toggle_maximize"; alphabetical order
// starts at "center". Reading and changing are granted apart: "title" is allowed by default,
// "set_title" is not. "internal_toggle_maximize" and "toggle_maximize" are likewise two commands
// with different defaults, so neither row can stand in for the other. A page's
// "plugin:window|title" is split by AccessDecision into the plugin "window" and the bare name
// "title", the form in which names are written here.
inline constexpr GroupCommand kWindowCommands[] = {
    {"get_all_windows", ByDefault::kAllowed},
    {"scale_factor", ByDefault::kAllowed},
    {"inner_position", ByDefault::kAllowed},
    {"outer_position", ByDefault::kAllowed},
    {"inner_size", ByDefault::kAllowed},
    {"outer_size", ByDefault::kAllowed},
    {"is_fullscreen", ByDefault::kAllowed},
    {"is_minimized", ByDefault::kAllowed},
    {"is_maximized", ByDefault::kAllowed},
    {"is_focused", ByDefault::kAllowed},
    {"is_decorated", ByDefault::kAllowed},
    {"is_resizable", ByDefault::kAllowed},
    {"is_maximizable", ByDefault::kAllowed},
    {"is_minimizable", ByDefault::kAllowed},
    {"is_closable", ByDefault::kAllowed},
    {"is_visible", ByDefault::kAllowed},
    {"is_enabled", ByDefault::kAllowed},
    {"title", ByDefault::kAllowed},
    {"current_monitor", ByDefault::kAllowed},
    {"primary_monitor", ByDefault::kAllowed},
    {"monitor_from_point", ByDefault::kAllowed},
    {"available_monitors", ByDefault::kAllowed},
    {"cursor_position", ByDefault::kAllowed},
    {"theme", ByDefault::kAllowed},
    {"is_always_on_top", ByDefault::kAllowed},
    {"internal_toggle_maximize", ByDefault::kAllowed},
    {"center", ByDefault::kNotAllowed},
    {"close", ByDefault::kNotAllowed},
    {"create", ByDefault::kNotAllowed},
    {"destroy", ByDefault::kNotAllowed},
    {"hide", ByDefault::kNotAllowed},
    {"maximize", ByDefault::kNotAllowed},
    {"minimize", ByDefault::kNotAllowed},
    {"request_user_attention", ByDefault::kNotAllowed},
    {"set_always_on_bottom", ByDefault::kNotAllowed},
    {"set_always_on_top", ByDefault::kNotAllowed},
    {"set_background_color", ByDefault::kNotAllowed},
    {"set_badge_count", ByDefault::kNotAllowed},
    {"set_badge_label", ByDefault::kNotAllowed},
    {"set_closable", ByDefault::kNotAllowed},
    {"set_content_protected", ByDefault::kNotAllowed},
    {"set_cursor_grab", ByDefault::kNotAllowed},
    {"set_cursor_icon", ByDefault::kNotAllowed},
    {"set_cursor_position", ByDefault::kNotAllowed},
    {"set_cursor_visible", ByDefault::kNotAllowed},
    {"set_decorations", ByDefault::kNotAllowed},
    {"set_effects", ByDefault::kNotAllowed},
    {"set_enabled", ByDefault::kNotAllowed},
    {"set_focus", ByDefault::kNotAllowed},
    {"set_focusable", ByDefault::kNotAllowed},
    {"set_fullscreen", ByDefault::kNotAllowed},
    {"set_icon", ByDefault::kNotAllowed},
    {"set_ignore_cursor_events", ByDefault::kNotAllowed},
    {"set_max_size", ByDefault::kNotAllowed},
    {"set_maximizable", ByDefault::kNotAllowed},
    {"set_min_size", ByDefault::kNotAllowed},
    {"set_minimizable", ByDefault::kNotAllowed},
    {"set_overlay_icon", ByDefault::kNotAllowed},
    {"set_position", ByDefault::kNotAllowed},
    {"set_progress_bar", ByDefault::kNotAllowed},
    {"set_resizable", ByDefault::kNotAllowed},
    {"set_shadow", ByDefault::kNotAllowed},
    {"set_simple_fullscreen", ByDefault::kNotAllowed},
    {"set_size", ByDefault::kNotAllowed},
    {"set_size_constraints", ByDefault::kNotAllowed},
    {"set_skip_taskbar", ByDefault::kNotAllowed},
    {"set_theme", ByDefault::kNotAllowed},
    {"set_title", ByDefault::kNotAllowed},
    {"set_title_bar_style", ByDefault::kNotAllowed},
    {"set_visible_on_all_workspaces", ByDefault::kNotAllowed},
    {"show", ByDefault::kNotAllowed},
    {"start_dragging", ByDefault::kNotAllowed},
    {"start_resize_dragging", ByDefault::kNotAllowed},
    {"toggle_maximize", ByDefault::kNotAllowed},
    {"unmaximize", ByDefault::kNotAllowed},
    {"unminimize", ByDefault::kNotAllowed},
};

// The only group whose manifest key has no "core:" prefix. That key, "log", sorts after every
// "core:" key, which is why the group stands last in kCommandGroups.
inline constexpr GroupCommand kLogCommands[] = {
    {"log", ByDefault::kAllowed},
};

// In manifest-key order.
inline constexpr CommandGroup kCommandGroups[] = {
    {"core:app", kAppCommands},       {"core:event", kEventCommands},
    {"core:image", kImageCommands},   {"core:menu", kMenuCommands},
    {"core:path", kPathCommands},     {"core:resources", kResourcesCommands},
    {"core:tray", kTrayCommands},     {"core:webview", kWebviewCommands},
    {"core:window", kWindowCommands}, {"log", kLogCommands},
};

}  // namespace quarvex::access
