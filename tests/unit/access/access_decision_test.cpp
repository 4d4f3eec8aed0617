/*
 * Sends whole invoke requests through an AccessDecision and checks how each one ends: a success
 * with its JSON, a failure with its text, or no reply. The harness wires the decision around a
 * chosen permission set, its decide call sends one request with a page URL, window, key and
 * optional webview, and expect_outcome compares the result. The parameterised tables and the sweep
 * run on the program's own permission set, while the later tests build small allowed and denied
 * tables by hand so that one rule decides the outcome. Each test builds its own harness, so
 * plugins and diagnostics do not carry over.
 */
#include "access/access_decision.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

#include "access/permission_manifests.h"
#include "commands/plugin_registration.h"
#include "decision_test_support.h"

namespace quarvex::access {
namespace {

using bridge::testing::decide_once;
using bridge::testing::program_context;

constexpr char kKey[] = "rX7#k2Lq9-Zt/4Wm+8Vb";
// Differs from kKey in the last character alone, so a comparison that checked just the length or a
// leading part would accept it.
constexpr char kWrongKey[] = "rX7#k2Lq9-Zt/4Wm+8Vc";
constexpr char kEditor[] = "https://editor.quarvex.com/";
constexpr char kLocal[] = "http://quarvex.localhost/";

// The decision wired as in the program, with one added protocol ("asset"); replies are recorded.
class DecisionHarness {
 public:
  // The body adds the protocol and the plugins after decision_ has been built, so the decision
  // must see later changes to both registries; the answers of the app plugin in the tables below
  // depend on that. EXPECT_TRUE is used because the ASSERT macros contain a return statement that
  // a constructor cannot have.
  explicit DecisionHarness(PermissionSet set, AppCommandHandler app_commands = {})
      : permissions_(std::move(set)),
        decision_(key_, origins_, permissions_, plugins_, std::move(app_commands), diagnostics_) {
    protocols_.add("asset");
    EXPECT_TRUE(
        commands::register_standard_plugins(plugins_, program_context(), channel_data_, events_)
            .ok());
  }

  // The one reply of the request, if any.
  std::optional<InvokeResponse> decide(std::string command, const char* url,
                                       std::string window = "main", std::string key = kKey,
                                       std::optional<std::string> webview = std::nullopt) {
    // The default arguments describe a request from window "main" with the right key and no
    // webview, so a test spells out only what it varies.
    return decide_once(decision_, {.command = std::move(command),
                                   .url = url,
                                   .key = std::move(key),
                                   .window = std::move(window),
                                   .webview = std::move(webview)});
  }

  // Mutable, so that a test can add its own plugin next to the standard ones before it sends a
  // request.
  PluginRegistry& plugins() { return plugins_; }
  std::string diagnostics() const { return diagnostics_.str(); }

 private:
  // The declaration order below is the construction order. protocols_ must stand before origins_,
  // and decision_ must come last because its constructor takes the key, origins, permissions,
  // plugins and diagnostics. Destruction runs in reverse, so decision_ goes first, and plugins_
  // goes before the channel data and events it was registered with.
  const InvokeKey key_ = InvokeKey::from_text(kKey);
  CustomProtocolRegistry protocols_;
  // The nullopt means that there is no frontend distribution address, so a page on an IP host
  // counts as remote in these tests.
  const OriginClassifier origins_{ProtocolAddressForm::kLocalhostSubdomain, std::nullopt,
                                  protocols_};
  const PermissionAuthority permissions_;
  bridge::ChannelDataQueue channel_data_;
  bridge::events::EventHub events_;
  PluginRegistry plugins_;
  std::ostringstream diagnostics_;
  const AccessDecision decision_;
};

// The kind decides how text is read: exact JSON text for a success, the plain message for a
// failure, and nothing when no reply is expected.
struct Expected {
  enum class Kind { kSuccess, kFailure, kNoReply } kind;
  std::string text;
};

Expected success(std::string json) { return {Expected::Kind::kSuccess, std::move(json)}; }
Expected failure(std::string text) { return {Expected::Kind::kFailure, std::move(text)}; }
// Takes the whole key, so "plugin:app|name" gives "Command plugin:app|name not allowed by ACL".
// The "not found" failures are worded differently, which lets a case tell a refusal from a
// permitted command that nothing answered.
Expected refused_by_acl(const std::string& command) {
  return failure("Command " + command + " not allowed by ACL");
}
const Expected kNoReply{Expected::Kind::kNoReply, ""};

// A failing ASSERT leaves this function only, and the calling test carries on. The asserts have to
// come before the optional is dereferenced and the variant is read, since an empty optional or the
// wrong alternative would break those steps.
void expect_outcome(const std::optional<InvokeResponse>& reply, const Expected& expected) {
  switch (expected.kind) {
    case Expected::Kind::kNoReply:
      EXPECT_FALSE(reply.has_value());
      return;
    case Expected::Kind::kSuccess:
      ASSERT_TRUE(reply.has_value());
      ASSERT_TRUE(std::holds_alternative<InvokeSuccess>(*reply));
      // Compares text, not parsed JSON, so spacing and the order of object keys count.
      EXPECT_EQ(std::get<InvokeSuccess>(*reply).json, expected.text);
      return;
    case Expected::Kind::kFailure:
      ASSERT_TRUE(reply.has_value());
      ASSERT_TRUE(std::holds_alternative<InvokeFailure>(*reply));
      // Wraps the text as a JSON string, so a failure that carries an object or a number does not
      // match.
      EXPECT_EQ(std::get<InvokeFailure>(*reply).value, nlohmann::json(expected.text));
      return;
  }
}

struct DecisionCase {
  const char* name;
  const char* command;
  const char* url;
  const char* window;
  const char* key;
  Expected expected;
};

// googletest takes only letters, digits and underscores in these names and wants them unique
// within one instantiation. A failure then reads
// Gate/ProgramDecision.EndsTheRequestAsExpected/EditorRefused instead of ending in an index.
std::string case_name(const ::testing::TestParamInfo<DecisionCase>& info) {
  return info.param.name;
}

class ProgramDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(ProgramDecision, EndsTheRequestAsExpected) {
  const DecisionCase& c = GetParam();
  DecisionHarness harness(build_permission_set());
  expect_outcome(harness.decide(c.command, c.url, c.window, c.key), c.expected);
}

// With the right key, the reply shows how far a request got: the ACL text means refused, "plugin
// window not found" means permitted but without a plugin here, and a success means answered.
// "plugin:window|title" passes from a local page in "main" and is refused from the editor page or
// from window "second". "plugin:window|title|x" is refused because the lookup takes the whole text
// and does not cut it back to the allowed key.
INSTANTIATE_TEST_SUITE_P(
    Gate, ProgramDecision,
    ::testing::Values(DecisionCase{"EditorRefused", "plugin:window|title", kEditor, "main", kKey,
                                   refused_by_acl("plugin:window|title")},
                      DecisionCase{"LocalMainDispatched", "plugin:window|title", kLocal, "main",
                                   kKey, failure("plugin window not found")},
                      DecisionCase{"LocalMainAnswered", "plugin:app|name", kLocal, "main", kKey,
                                   success("\"QUARVEX\"")},
                      DecisionCase{"LocalMainVersion", "plugin:app|version", kLocal, "main", kKey,
                                   success("\"0.1.0\"")},
                      DecisionCase{"LocalMainIdentifier", "plugin:app|identifier", kLocal, "main",
                                   kKey, success("\"com.quarvex.editor\"")},
                      DecisionCase{"LocalSecondRefused", "plugin:window|title", kLocal, "second",
                                   kKey, refused_by_acl("plugin:window|title")},
                      DecisionCase{"WholeKeyLookedUp", "plugin:window|title|x", kLocal, "main",
                                   kKey, refused_by_acl("plugin:window|title|x")},
                      DecisionCase{"PrefixAlone", "plugin:", kLocal, "main", kKey,
                                   refused_by_acl("plugin:")},
                      DecisionCase{"OutsideDefaultSet", "plugin:app|default_window_icon", kLocal,
                                   "main", kKey, refused_by_acl("plugin:app|default_window_icon")},
                      DecisionCase{"LogHasNoEntry", "plugin:log|log", kLocal, "main", kKey,
                                   refused_by_acl("plugin:log|log")},
                      DecisionCase{"TrayHasNoPlugin", "plugin:tray|new", kLocal, "main", kKey,
                                   failure("plugin tray not found")}),
    case_name);

// The channel fetch passes without a permission entry, from a remote page and from window "second"
// alike, and then fails on its own missing header. The exemption needs the exact text, so "fetch2"
// and "fetch|x" are refused. A command that does not start with lower-case "plugin:" is an
// application command; the program's set has no application manifest, so it skips the ACL and ends
// as not found, because this harness has no handler.
INSTANTIATE_TEST_SUITE_P(
    ChannelAndApplicationCommands, ProgramDecision,
    ::testing::Values(DecisionCase{"FetchExemptForEditor", "plugin:__SHELL_CHANNEL__|fetch",
                                   kEditor, "main", kKey, failure("missing channel id header")},
                      DecisionCase{"FetchExemptInAnyWindow", "plugin:__SHELL_CHANNEL__|fetch",
                                   kLocal, "second", kKey, failure("missing channel id header")},
                      DecisionCase{"Fetch2Refused", "plugin:__SHELL_CHANNEL__|fetch2", kEditor,
                                   "main", kKey, refused_by_acl("plugin:__SHELL_CHANNEL__|fetch2")},
                      DecisionCase{"FetchWithSuffixRefused", "plugin:__SHELL_CHANNEL__|fetch|x",
                                   kEditor, "main", kKey,
                                   refused_by_acl("plugin:__SHELL_CHANNEL__|fetch|x")},
                      DecisionCase{"AppCommandFromEditor", "greet", kEditor, "main", kKey,
                                   failure("Command greet not found")},
                      DecisionCase{"AppCommandFromLocal", "greet", kLocal, "second", kKey,
                                   failure("Command greet not found")},
                      DecisionCase{"CapitalisedPrefixIsAppCommand", "Plugin:app|name", kLocal,
                                   "main", kKey, failure("Command Plugin:app|name not found")}),
    case_name);

// These commands do get a reply when the key is right, be it an answer, a refusal or a failure.
// Silence here shows that the key check stands in front of the permission check, the channel
// exemption and the dispatch of application commands.
INSTANTIATE_TEST_SUITE_P(
    WrongKey, ProgramDecision,
    ::testing::Values(
        DecisionCase{"Editor", "plugin:window|title", kEditor, "main", kWrongKey, kNoReply},
        DecisionCase{"LocalPermitted", "plugin:app|name", kLocal, "main", kWrongKey, kNoReply},
        DecisionCase{"ChannelFetch", "plugin:__SHELL_CHANNEL__|fetch", kEditor, "main", kWrongKey,
                     kNoReply},
        DecisionCase{"AppCommand", "greet", kLocal, "main", kWrongKey, kNoReply},
        DecisionCase{"EmptyKey", "plugin:app|name", kLocal, "main", "", kNoReply}),
    case_name);

// "plugin:app|name" is allowed only for local pages in "main", so the reply reveals how the page
// was classified: "QUARVEX" means local and a refusal means remote. The port plays no part for the
// pseudo host, and "asset" counts only in front of ".localhost".
INSTANTIATE_TEST_SUITE_P(
    Origins, ProgramDecision,
    ::testing::Values(
        DecisionCase{"PseudoHostHttpsAnyPort", "plugin:app|name", "https://quarvex.localhost:8443/",
                     "main", kKey, success("\"QUARVEX\"")},
        DecisionCase{"PseudoHostHttpAnyPort", "plugin:app|name", "http://quarvex.localhost:1/x",
                     "main", kKey, success("\"QUARVEX\"")},
        DecisionCase{"AddedProtocolHost", "plugin:app|name", "http://asset.localhost/", "main",
                     kKey, success("\"QUARVEX\"")},
        DecisionCase{"AddedProtocolOtherDomain", "plugin:app|name", "http://asset.example.com/",
                     "main", kKey, refused_by_acl("plugin:app|name")},
        DecisionCase{"IpHost", "plugin:app|name", "http://127.0.0.1:1420/", "main", kKey,
                     refused_by_acl("plugin:app|name")}),
    case_name);

TEST(AccessDecision, WrongKeyWritesOneLineShowingNeitherKey) {
  DecisionHarness harness(build_permission_set());
  EXPECT_FALSE(harness.decide("plugin:app|name", kLocal, "main", kWrongKey).has_value());
  const std::string line = harness.diagnostics();
  EXPECT_FALSE(line.empty());
  // The first newline is also the last character, so there is exactly one line. On an empty string
  // size() - 1 wraps round to npos and would equal the failed find, which is why emptiness is
  // ruled out first.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(line.find(kKey), std::string::npos);
  EXPECT_EQ(line.find(kWrongKey), std::string::npos);

  // A request with the right key must leave the diagnostics as they were.
  harness.decide("plugin:app|name", kLocal);
  EXPECT_EQ(harness.diagnostics(), line);
}

// Namespaces without a plugin in the decision's registry: `tray` has none at all, the others are
// registered with the application's windows.
const std::set<std::string> kPluginsOutsideTheDecision = {"tray", "window", "webview", "path"};

// Sends each command that the manifests define from a remote page and from a local one, and
// collects the keys that get past the ACL. The later failures are checked too, so that a request
// which stops at the wrong stage is noticed.
TEST(AccessDecision, SweepPassesExactlyTheAllowedKeysFromALocalPageInMain) {
  const PermissionSet set = build_permission_set();
  DecisionHarness harness(build_permission_set());
  std::set<std::string> passed;
  size_t commands = 0;
  for (const auto& [manifest_key, manifest] : set.manifests()) {
    for (const auto& [identifier, permission] : manifest.permissions) {
      // The deny permissions have no allowed commands, so a command is met once: 316 permissions
      // give 158 commands.
      for (const std::string& command : permission.allowed_commands) {
        ++commands;
        const std::string key = command_key(manifest_key, command);
        SCOPED_TRACE(key);
        expect_outcome(harness.decide(key, kEditor), refused_by_acl(key));
        const std::optional<InvokeResponse> local = harness.decide(key, kLocal);
        ASSERT_TRUE(local.has_value()) << key;
        const auto* refusal = std::get_if<InvokeFailure>(&*local);
        // Only the ACL text means refused. Failures from a later stage still count as passed.
        if (refusal != nullptr && refusal->value == refused_by_acl(key).text) continue;
        passed.insert(key);
        // "core:tray" gives "tray". For "log", which has no colon, find returns npos, adding 1
        // wraps to 0, and the whole key is kept.
        const std::string plugin = manifest_key.substr(manifest_key.find(':') + 1);
        if (kPluginsOutsideTheDecision.contains(plugin)) {
          expect_outcome(local, failure("plugin " + plugin + " not found"));
        } else if (plugin == "event") {
          // The event commands run, and fail for want of their arguments.
          ASSERT_NE(refusal, nullptr) << key;
          EXPECT_TRUE(refusal->value.get<std::string>().starts_with("invalid args `")) << key;
        } else if (refusal != nullptr) {
          // An answer is fine here as well; if the command is unknown, the message has the bare
          // command name and not the whole key.
          EXPECT_EQ(refusal->value, "Command " + command + " not found") << key;
        }
      }
    }
  }
  std::set<std::string> allowed;
  for (const auto& [key, entries] : set.allowed_table()) allowed.insert(key);
  EXPECT_EQ(commands, 158u);
  // Compares keys seen to pass with keys listed in the table, so a missing key and a surplus one
  // both fail. With 86 of 158 passed, 72 were refused.
  EXPECT_EQ(passed, allowed);
  EXPECT_EQ(passed.size(), 86u);
  // The tray commands pass although no tray plugin exists, because the permission check comes
  // before the plugin lookup.
  EXPECT_EQ(std::ranges::count_if(
                passed, [](const std::string& key) { return key.starts_with("plugin:tray|"); }),
            11);
}

// Makes one table entry by hand. The patterns must compile, since value() is taken without a
// check, and an omitted webview list leaves the entry to be matched by window.
ResolvedEntry entry(ExecutionContext context, std::vector<std::string> windows,
                    std::vector<std::string> webviews = {}) {
  ResolvedEntry made{.context = std::move(context)};
  for (const std::string& window : windows)
    made.windows.push_back(util::Glob::compile(window).value());
  for (const std::string& webview : webviews) {
    made.webviews.push_back(util::Glob::compile(webview).value());
  }
  return made;
}

RemoteContext remote(const char* pattern) {
  return RemoteContext{util::UrlPattern::parse(pattern).value()};
}

// Leaves the manifests empty, as these tests need only the two tables and the flag. With
// app_manifest false, application commands are not checked against the tables.
PermissionSet set_with(CommandTable allowed, CommandTable denied = {}, bool app_manifest = false) {
  return PermissionSet({}, std::move(allowed), std::move(denied), app_manifest);
}

// The first request fits the entry. The other three each change one thing, the domain, the window
// or the origin, and are refused. The last one shows that a remote entry gives a local page
// nothing.
TEST(AccessDecision, RemoteEntriesAdmitPagesTheirPatternAccepts) {
  CommandTable allowed;
  allowed["plugin:app|name"].push_back(entry(remote("https://*.quarvex.com/*"), {"main"}));
  DecisionHarness harness(set_with(std::move(allowed)));
  const Expected refused = refused_by_acl("plugin:app|name");

  expect_outcome(harness.decide("plugin:app|name", kEditor), success("\"QUARVEX\""));
  expect_outcome(harness.decide("plugin:app|name", "https://editor.quarvex.org/"), refused);
  expect_outcome(harness.decide("plugin:app|name", kEditor, "second"), refused);
  expect_outcome(harness.decide("plugin:app|name", kLocal), refused);
}

// The denied entry lists no windows and still refuses the editor page in "main", where an allowed
// entry also fits. Its context is a remote pattern, so the local page keeps its own permission.
TEST(AccessDecision, DeniedEntryForTheOriginOverridesAllowedEntries) {
  CommandTable allowed;
  allowed["plugin:app|name"].push_back(entry(LocalContext{}, {"main"}));
  allowed["plugin:app|name"].push_back(entry(remote("https://editor.quarvex.com/*"), {"main"}));
  CommandTable denied;
  denied["plugin:app|name"].push_back(entry(remote("https://editor.quarvex.com/*"), {}));
  DecisionHarness harness(set_with(std::move(allowed), std::move(denied)));

  expect_outcome(harness.decide("plugin:app|name", kEditor), refused_by_acl("plugin:app|name"));
  expect_outcome(harness.decide("plugin:app|name", kLocal), success("\"QUARVEX\""));
}

// A matching window or a matching webview is enough. Both requests come from window "other", which
// the entry does not list: "panel-1" passes through "panel-*", while "sidebar" fits neither list.
TEST(AccessDecision, WebviewPatternAdmitsAWebviewInAnyWindow) {
  CommandTable allowed;
  allowed["plugin:app|name"].push_back(entry(LocalContext{}, {"main"}, {"panel-*"}));
  DecisionHarness harness(set_with(std::move(allowed)));

  expect_outcome(harness.decide("plugin:app|name", kLocal, "other", kKey, "panel-1"),
                 success("\"QUARVEX\""));
  expect_outcome(harness.decide("plugin:app|name", kLocal, "other", kKey, "sidebar"),
                 refused_by_acl("plugin:app|name"));
}

// Answers with what it was given: the command name and the windows of the permitting entries.
class ProbePlugin : public Plugin {
 public:
  bool handle(InvokeRequest& request, const AccessResult& access) override {
    // Starts as an array so that an empty result would be written as [] and not as null.
    nlohmann::json windows = nlohmann::json::array();
    for (const ResolvedEntry& permitting : access)
      windows.push_back(permitting.windows[0].source());
    // nlohmann::json sorts object keys by default, so "command" comes before "windows" in the text
    // that the test expects.
    request.reply(
        InvokeSuccess{nlohmann::json{{"command", request.command}, {"windows", windows}}.dump()});
    return true;
  }
};

// The lookup uses the whole key "plugin:probe|look|extra", but the plugin is handed only "look" as
// its command. Of the three entries, "other" does not fit window "main", so the plugin sees "ma*"
// and "main", in table order.
TEST(AccessDecision, PluginReceivesTheCommandNameAndThePermittingEntries) {
  CommandTable allowed;
  allowed["plugin:probe|look|extra"].push_back(entry(LocalContext{}, {"other"}));
  allowed["plugin:probe|look|extra"].push_back(entry(LocalContext{}, {"ma*"}));
  allowed["plugin:probe|look|extra"].push_back(entry(LocalContext{}, {"main"}));
  DecisionHarness harness(set_with(std::move(allowed)));
  ASSERT_TRUE(harness.plugins().add("probe", std::make_unique<ProbePlugin>()).ok());

  expect_outcome(harness.decide("plugin:probe|look|extra", kLocal),
                 success(R"({"command":"look","windows":["ma*","main"]})"));
  // The channel fetch is absent from this hand-made table and still runs.
  expect_outcome(harness.decide("plugin:__SHELL_CHANNEL__|fetch", kEditor),
                 failure("missing channel id header"));
}

// Throws what a library throws on a value it cannot handle, before or after answering.
class FaultyPlugin : public Plugin {
 public:
  bool handle(InvokeRequest& request, const AccessResult&) override {
    if (request.command == "after_reply") request.reply(InvokeSuccess{"1"});
    throw std::out_of_range("value out of range");
  }
};

// An exception must neither escape nor cause a second reply. "before_reply" has not answered, so
// the exception text becomes its failure after "command failed: ". "after_reply" has already sent
// "1", and that reply stands.
TEST(AccessDecision, ACommandsExceptionBecomesItsOneFailureReply) {
  CommandTable allowed;
  allowed["plugin:faulty|before_reply"].push_back(entry(LocalContext{}, {"main"}));
  allowed["plugin:faulty|after_reply"].push_back(entry(LocalContext{}, {"main"}));
  DecisionHarness harness(set_with(std::move(allowed)));
  ASSERT_TRUE(harness.plugins().add("faulty", std::make_unique<FaultyPlugin>()).ok());

  expect_outcome(harness.decide("plugin:faulty|before_reply", kLocal),
                 failure("command failed: value out of range"));
  expect_outcome(harness.decide("plugin:faulty|after_reply", kLocal), success("1"));
}

TEST(AccessDecision, ApplicationManifestFlagPutsApplicationCommandsUnderTheCheck) {
  // Returning false means that the command is not handled here, which ends the request as "Command
  // wave not found".
  const AppCommandHandler greeter = [](InvokeRequest& request) {
    if (request.command != "greet") return false;
    request.reply(InvokeSuccess{"\"hello\""});
    return true;
  };
  CommandTable allowed;
  allowed["greet"].push_back(entry(LocalContext{}, {"main"}));
  // Allowed but not handled by greeter, which separates passing the check from finding a handler.
  allowed["wave"].push_back(entry(LocalContext{}, {"main"}));
  // With the flag set, application commands are looked up under their bare name, without a
  // "plugin:" prefix. The table is copied, not moved, because the second harness needs it too.
  DecisionHarness checked(set_with(allowed, {}, true), greeter);
  expect_outcome(checked.decide("greet", kLocal), success("\"hello\""));
  expect_outcome(checked.decide("greet", kEditor), refused_by_acl("greet"));
  expect_outcome(checked.decide("wave", kLocal), failure("Command wave not found"));

  // The same table with the flag off: the editor page gets its answer although the one entry for
  // "greet" is local.
  DecisionHarness unchecked(set_with(allowed, {}, false), greeter);
  expect_outcome(unchecked.decide("greet", kEditor), success("\"hello\""));
}

}  // namespace
}  // namespace quarvex::access
