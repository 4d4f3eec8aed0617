/*
 * Checks the program's permission set at three stages: the manifests as declared, the tables of
 * allowed and denied commands, and the lookup of single keys. The later tests pass small sample
 * manifests and a grant to resolve_permission_set, to cover cases that the program's set does not
 * show, such as a set that contains itself, a deny permission, webview patterns and references
 * that fail. Manifest names like "core:door" turn into table keys like "plugin:door|open" on the
 * way.
 */
#include "access/permission_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "access/permission_manifests.h"

namespace quarvex::access {
namespace {

using Keys = std::vector<std::string>;

// Keeps the order of the table. The comparison with a std::set below therefore needs the table to
// be walked in ascending key order.
Keys keys_of(const CommandTable& table) {
  Keys keys;
  for (const auto& [key, entries] : table) keys.push_back(key);
  return keys;
}

// Every command that a manifest defines, from its allow permissions.
std::vector<std::string> commands_of(const PermissionManifest& manifest) {
  std::vector<std::string> commands;
  // Deny permissions add nothing, because their allowed_commands list is empty. The result follows
  // the order of the identifiers, which does not matter to callers that put it into a set.
  for (const auto& [identifier, permission] : manifest.permissions) {
    commands.insert(commands.end(), permission.allowed_commands.begin(),
                    permission.allowed_commands.end());
  }
  return commands;
}

class ProgramPermissionSet : public testing::Test {
 protected:
  const PermissionSet set_ = build_permission_set();
};

// Comparing a vector of pairs checks the order of the manifests as well as their sizes. "core" has
// no permissions of its own and serves only through its default set. Two permissions per command
// make 316 for 158 commands; "core:app", for instance, has 24 for 12.
TEST_F(ProgramPermissionSet, HasTheElevenManifestsInOrderWithTwoPermissionsPerCommand) {
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"core", 0},           {"core:app", 24},  {"core:event", 8},
      {"core:image", 10},    {"core:menu", 44}, {"core:path", 16},
      {"core:resources", 2}, {"core:tray", 22}, {"core:webview", 36},
      {"core:window", 152},  {"log", 2}};
  std::vector<std::pair<std::string, size_t>> actual;
  size_t total = 0;
  for (const auto& [key, manifest] : set_.manifests()) {
    actual.emplace_back(key, manifest.permissions.size());
    total += manifest.permissions.size();
    EXPECT_TRUE(manifest.permission_sets.empty()) << key;
    // Has to be an assert, since the next lines dereference the optional.
    ASSERT_TRUE(manifest.default_set.has_value()) << key;
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");
  }
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(total, 316u);
}

// "set_as_app_menu" becomes "allow-set-as-app-menu": the action goes in front and underscores turn
// into hyphens. The loop then rebuilds each identifier from its single command.
TEST_F(ProgramPermissionSet, NamesEachPermissionAfterItsOneCommandWithHyphens) {
  const auto& menu = set_.manifests().at("core:menu").permissions;
  const Permission& allow = menu.at("allow-set-as-app-menu");
  EXPECT_EQ(allow.identifier, "allow-set-as-app-menu");
  EXPECT_EQ(allow.allowed_commands, std::vector<std::string>{"set_as_app_menu"});
  EXPECT_TRUE(allow.denied_commands.empty());
  const Permission& deny = menu.at("deny-set-as-app-menu");
  EXPECT_TRUE(deny.allowed_commands.empty());
  EXPECT_EQ(deny.denied_commands, std::vector<std::string>{"set_as_app_menu"});

  for (const auto& [key, manifest] : set_.manifests()) {
    for (const auto& [identifier, permission] : manifest.permissions) {
      // Whatever does not start with "allow-" is treated as a deny permission. An identifier of a
      // third kind would fail below, because the rebuilt name would start with "deny-".
      const bool allows = identifier.starts_with("allow-");
      const auto& commands = allows ? permission.allowed_commands : permission.denied_commands;
      ASSERT_EQ(commands.size(), 1u) << key << " " << identifier;
      EXPECT_EQ(permission_identifier(allows ? "allow" : "deny", commands[0]), identifier);
      EXPECT_TRUE((allows ? permission.denied_commands : permission.allowed_commands).empty());
    }
  }
}

// The members are stored as references, neither sorted nor expanded. The set of "core" names the
// default sets of other manifests by their full names, while a manifest's own permissions go by
// their bare identifiers.
TEST_F(ProgramPermissionSet, StoresDefaultSetMembersInTheirOrder) {
  const auto& manifests = set_.manifests();
  EXPECT_EQ(manifests.at("core").default_set->permissions,
            (Keys{"core:path:default", "core:event:default", "core:window:default",
                  "core:webview:default", "core:app:default", "core:image:default",
                  "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(manifests.at("core:app").default_set->permissions,
            (Keys{"allow-version", "allow-name", "allow-shell-version", "allow-identifier",
                  "allow-bundle-type"}));
  EXPECT_EQ(manifests.at("core:webview").default_set->permissions,
            (Keys{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                  "allow-internal-toggle-devtools"}));
  EXPECT_EQ(manifests.at("core:path").default_set->permissions,
            (Keys{"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
                  "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}));
  // Together with app, webview and path above, and without "log", which "core" does not include,
  // the sizes add up to the 86 allowed commands: 5 + 4 + 8 + 4 + 5 + 22 + 1 + 11 + 26.
  const std::vector<std::pair<std::string, size_t>> sizes = {
      {"core:event", 4}, {"core:image", 5},   {"core:menu", 22}, {"core:resources", 1},
      {"core:tray", 11}, {"core:window", 26}, {"log", 1}};
  for (const auto& [key, size] : sizes) {
    EXPECT_EQ(manifests.at(key).default_set->permissions.size(), size) << key;
  }
}

TEST_F(ProgramPermissionSet, AllowsExactlyTheEightySixDefaultCommands) {
  std::set<std::string> expected;
  // Takes the namespace without "core:", so "app" and "name" give "plugin:app|name". The set sorts
  // the keys, so the lists below may be in any order.
  const auto add = [&expected](const std::string& ns, const std::vector<std::string>& commands) {
    for (const std::string& command : commands) expected.insert("plugin:" + ns + "|" + command);
  };
  add("app", {"bundle_type", "identifier", "name", "shell_version", "version"});
  add("event", {"emit", "emit_to", "listen", "unlisten"});
  add("image", {"from_bytes", "from_path", "new", "rgba", "size"});
  // The defaults of menu, path and tray cover all commands of their manifests, so these are read
  // from there: 22, 8 and 11.
  add("menu", commands_of(set_.manifests().at("core:menu")));
  add("path", commands_of(set_.manifests().at("core:path")));
  add("resources", {"close"});
  add("tray", commands_of(set_.manifests().at("core:tray")));
  add("webview",
      {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
  add("window", {"available_monitors",
                 "current_monitor",
                 "cursor_position",
                 "get_all_windows",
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
                 "monitor_from_point",
                 "outer_position",
                 "outer_size",
                 "primary_monitor",
                 "scale_factor",
                 "theme",
                 "title"});

  EXPECT_EQ(keys_of(set_.allowed_table()), Keys(expected.begin(), expected.end()));
  EXPECT_EQ(set_.allowed_table().size(), 86u);
  EXPECT_TRUE(set_.denied_table().empty());
  EXPECT_FALSE(set_.has_app_manifest());
}

// The program grants its defaults to local pages in window "main" and to nothing else, so each key
// has one entry without webviews or a scope.
TEST_F(ProgramPermissionSet, GivesEveryKeyOneLocalEntryForWindowMain) {
  for (const auto& [key, entries] : set_.allowed_table()) {
    ASSERT_EQ(entries.size(), 1u) << key;
    const ResolvedEntry& entry = entries[0];
    EXPECT_TRUE(std::holds_alternative<LocalContext>(entry.context)) << key;
    ASSERT_EQ(entry.windows.size(), 1u) << key;
    EXPECT_EQ(entry.windows[0].source(), "main");
    EXPECT_TRUE(entry.windows[0].matches("main"));
    // A pattern without wildcards must fit the whole label, not just its beginning.
    EXPECT_FALSE(entry.windows[0].matches("main2"));
    EXPECT_TRUE(entry.webviews.empty()) << key;
    EXPECT_FALSE(entry.scope_id.has_value()) << key;
  }
}

// A key that is not in the table gives an empty list and no error. The list mixes commands outside
// the default grant with near misses of allowed keys: another case, a suffix, a trailing space, a
// missing prefix and an empty key.
TEST_F(ProgramPermissionSet, LooksUpWholeKeysExactly) {
  EXPECT_EQ(set_.allowed_entries("plugin:window|title").size(), 1u);
  for (const char* key : {"plugin:window|set_title", "plugin:app|app_hide", "plugin:log|log",
                          "plugin:app|default_window_icon", "plugin:Window|title",
                          "plugin:window|title|x", "plugin:window|title ", "title", ""}) {
    EXPECT_TRUE(set_.allowed_entries(key).empty()) << key;
    EXPECT_TRUE(set_.denied_entries(key).empty()) << key;
  }
}

// A manifest with a named set that refers to itself, a deny permission and a bare reference.
Manifests sample_manifests() {
  PermissionManifest manifest;
  // Yields four permissions, allow and deny for "open" and for "close", each with its command in
  // just one of the two lists.
  for (const char* command : {"open", "close"}) {
    for (const char* action : {"allow", "deny"}) {
      std::string identifier = permission_identifier(action, command);
      Permission permission{.identifier = identifier};
      (std::string(action) == "allow" ? permission.allowed_commands : permission.denied_commands)
          .push_back(command);
      manifest.permissions.emplace(identifier, permission);
    }
  }
  manifest.permission_sets.emplace(
      "loop", PermissionSetRecord{.identifier = "loop", .permissions = {"allow-open", "loop"}});
  // Names its members without "core:door:", since both belong to the same manifest.
  manifest.default_set =
      PermissionSetRecord{.identifier = "default", .permissions = {"loop", "deny-close"}};
  Manifests manifests;
  manifests.emplace("core:door", std::move(manifest));
  return manifests;
}

// The default set leads to "loop" and "deny-close", and "loop" leads to "allow-open" and back to
// itself, where the expansion has to stop. The grant also names "allow-open" directly. The result
// is "plugin:door|open" as the one allowed key and "plugin:door|close" as the one denied key.
TEST(ResolvePermissionSet, ExpandsSetsOnceAndFillsBothTables) {
  const Grant grant{.permissions = {"core:door:default", "core:door:allow-open"},
                    .windows = {"main", "side-*"},
                    .webviews = {"panel"}};
  util::Result<PermissionSet> set = resolve_permission_set(sample_manifests(), grant);
  ASSERT_TRUE(set.ok()) << set.error().message;
  EXPECT_EQ(keys_of(set.value().allowed_table()), Keys{"plugin:door|open"});
  EXPECT_EQ(keys_of(set.value().denied_table()), Keys{"plugin:door|close"});
  const ResolvedEntry& entry = set.value().allowed_entries("plugin:door|open")[0];
  ASSERT_EQ(entry.windows.size(), 2u);
  // Patterns keep the order in which the grant lists them.
  EXPECT_EQ(entry.windows[1].source(), "side-*");
  ASSERT_EQ(entry.webviews.size(), 1u);
  EXPECT_EQ(entry.webviews[0].source(), "panel");
}

TEST(ResolvePermissionSet, FailsOnUnknownReferencesAndBadPatterns) {
  // In order: an unknown permission in a known manifest, an unknown manifest, a bare identifier,
  // which works inside a manifest's own sets but not in a grant, and a window pattern with an
  // unclosed bracket.
  const std::vector<Grant> grants = {
      {.permissions = {"core:door:allow-knock"}, .windows = {"main"}},
      {.permissions = {"core:gate:default"}, .windows = {"main"}},
      {.permissions = {"allow-open"}, .windows = {"main"}},
      {.permissions = {"core:door:allow-open"}, .windows = {"main["}},
  };
  for (const Grant& grant : grants) {
    EXPECT_FALSE(resolve_permission_set(sample_manifests(), grant).ok())
        << grant.permissions[0] << " " << grant.windows[0];
  }
}

}  // namespace
}  // namespace quarvex::access
