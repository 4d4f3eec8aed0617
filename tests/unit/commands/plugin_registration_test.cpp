/*
 * Sends commands to the window, webview and path plugins and checks what comes back. The fixture
 * opens the configured window on the headless platform, adds it to a registry and registers the
 * plugins over that same registry, so whatever a test does to the window shows in the next answer.
 * Most tests go through the access decision as a page's call would and compare reply text; the
 * rest dispatch straight to the plugin registry and look only at whether a command was handled.
 * The tests outside the fixture build registries of their own, since they need a fresh one or no
 * open window.
 */
#include "commands/plugin_registration.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "access/access_decision.h"
#include "access/command_groups.h"
#include "decision_test_support.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_webview.h"
#include "window/navigation_rule.h"

namespace quarvex::commands {
namespace {

using bridge::testing::program_context;

using access::InvokeFailure;
using access::InvokeRequest;
using access::InvokeResponse;
using access::InvokeSuccess;
using nlohmann::json;

// The same text makes the decision's key and goes with each call, so a refusal in these tests
// comes from the page's address or the command and not from a wrong key.
constexpr char kKey[] = "0123456789abcdefghij";
constexpr char kEditor[] = "https://editor.quarvex.com/";
constexpr char kLocal[] = "quarvex://localhost/index.html";

// The program's main window on the in-memory desktop, with the window plugins behind the access
// decision of the program's permission set.
class WindowCommands : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may take the window "main"
  // and the registered plugins for granted.
  void SetUp() override {
    auto window = shell::ShellWindow::open(program_context().config.app.windows.front(),
                                           {.platform = platform_,
                                            .identifier = "com.quarvex.editor",
                                            .icon = app::default_window_icon(),
                                            .navigation = navigation_,
                                            .on_event = [](window::WindowEvent&) {}});
    ASSERT_TRUE(window.ok());
    // The registry takes ownership of the window. The plugins get the registry and not the window,
    // which is how they can look a window up by label at each call.
    windows_.add(std::move(window).value());
    ASSERT_TRUE(register_window_plugins(plugins_, windows_, platform_, "com.quarvex.editor").ok());
  }

  // The one reply to a command from a page at `url` in the window "main".
  std::optional<InvokeResponse> call(std::string command, const char* url = kLocal,
                                     json arguments = json::object()) {
    // The call names no webview, so decide_once uses the window's label "main" for both.
    return bridge::testing::decide_once(
        decision_,
        {.command = std::move(command), .url = url, .key = kKey, .arguments = arguments});
  }

  // The answer as JSON text, or the failure's text.
  std::string answer(std::string command, json arguments = json::object()) {
    const std::optional<InvokeResponse> reply = call(std::move(command), kLocal, arguments);
    // Plain words stand in for a missing reply, so a command that is never answered shows up as a
    // text mismatch instead of reading an empty optional.
    if (!reply) return "no reply";
    if (const auto* success = std::get_if<InvokeSuccess>(&*reply)) return success->json;
    // A failure whose value is not a JSON string makes get throw, which also fails the test.
    return std::get<InvokeFailure>(*reply).value.get<std::string>();
  }

  // The fractional x and whole y show how the cursor is written: 5.5 stays 5.5 and 6 comes back as
  // 6.0.
  platform::headless::HeadlessPlatform platform_{{.cursor = window::PhysicalPoint{5.5, 6}}};
  window::NavigationRule navigation_;
  shell::WindowRegistry windows_;
  access::PluginRegistry plugins_;
  access::CustomProtocolRegistry protocols_;
  // Members are built in the order they are declared, so the key, protocols, origins, permissions
  // and plugins must stay above the decision that is built from them. The decision is built while
  // plugins_ is still empty; the tests count on it seeing what SetUp registers afterwards.
  access::InvokeKey key_ = access::InvokeKey::from_text(kKey);
  access::OriginClassifier origins_{access::ProtocolAddressForm::kSchemeAtLocalhost, std::nullopt,
                                    protocols_};
  access::PermissionAuthority permissions_{access::build_permission_set()};
  access::AccessDecision decision_{key_, origins_, permissions_, plugins_};
};

// Answers are compared as text, so key order and the difference between 1.0 and 1 matter. The work
// area is 40 pixels shorter than the monitor, 1040 against 1080, which is also the height a
// maximized window gets.
const std::string kMonitor =
    R"({"name":"headless","position":{"x":0,"y":0},"scaleFactor":1.0,)"
    R"("size":{"height":1080,"width":1920},)"
    R"("workArea":{"position":{"x":0,"y":0},"size":{"height":1040,"width":1920}}})";

TEST_F(WindowCommands, EveryPermittedCommandAnswersFromTheWindowForALocalPage) {
  // The numbers fit one frame: the inner corner lies 8 right of and 31 below the outer one (48 -
  // 40 and 71 - 40), and the outer size adds 16 to the width and 39 to the height. The maximize
  // toggle must stay last, because it changes the size and the maximized state that earlier rows
  // expect.
  const std::pair<std::string, std::string> cases[] = {
      {"plugin:window|get_all_windows", R"(["main"])"},
      {"plugin:window|scale_factor", "1.0"},
      {"plugin:window|inner_position", R"({"x":48,"y":71})"},
      {"plugin:window|outer_position", R"({"x":40,"y":40})"},
      {"plugin:window|inner_size", R"({"height":600,"width":800})"},
      {"plugin:window|outer_size", R"({"height":639,"width":816})"},
      {"plugin:window|is_fullscreen", "false"},
      {"plugin:window|is_minimized", "false"},
      {"plugin:window|is_maximized", "false"},
      {"plugin:window|is_focused", "false"},
      {"plugin:window|is_decorated", "true"},
      {"plugin:window|is_resizable", "true"},
      {"plugin:window|is_maximizable", "true"},
      {"plugin:window|is_minimizable", "true"},
      {"plugin:window|is_closable", "true"},
      {"plugin:window|is_visible", "true"},
      {"plugin:window|is_enabled", "true"},
      {"plugin:window|is_always_on_top", "false"},
      {"plugin:window|title", R"("QUAR VEX")"},
      {"plugin:window|theme", R"("light")"},
      {"plugin:window|current_monitor", kMonitor},
      {"plugin:window|primary_monitor", kMonitor},
      {"plugin:window|available_monitors", "[" + kMonitor + "]"},
      {"plugin:window|cursor_position", R"({"x":5.5,"y":6.0})"},
      {"plugin:webview|get_all_webviews", R"([{"label":"main","windowLabel":"main"}])"},
      {"plugin:webview|webview_position", R"({"x":0,"y":0})"},
      {"plugin:webview|webview_size", R"({"height":600,"width":800})"},
      {"plugin:webview|internal_toggle_devtools", "null"},
      {"plugin:window|internal_toggle_maximize", "null"},
  };
  for (const auto& [command, expected] : cases) {
    EXPECT_EQ(answer(command), expected) << command;
  }
  // The point lies below the work area (1040) but inside the monitor (1080), so the whole monitor
  // counts. It also mixes a whole and a fractional coordinate; both are accepted.
  EXPECT_EQ(answer("plugin:window|monitor_from_point", {{"x", 10}, {"y", 1079.5}}), kMonitor);
}

TEST_F(WindowCommands, HostedEditorIsRefusedEveryWindowCommand) {
  for (const char* command :
       {"plugin:window|title", "plugin:window|inner_size", "plugin:window|internal_toggle_maximize",
        "plugin:webview|webview_size", "plugin:path|join"}) {
    // The same kind of call as in answer(), but from the remote address, so the page's origin
    // alone makes the difference.
    const std::optional<InvokeResponse> reply = call(command, kEditor);
    ASSERT_TRUE(reply) << command;
    EXPECT_EQ(std::get<InvokeFailure>(*reply).value,
              "Command " + std::string(command) + " not allowed by ACL");
  }
  // The maximize toggle was among the refused commands; the unchanged state proves that it was
  // stopped before it reached the window, not just answered with an error.
  EXPECT_FALSE(windows_.find("main")->state().maximized);
}

TEST_F(WindowCommands, AnswersFollowTheWindow) {
  answer("plugin:window|internal_toggle_maximize");
  EXPECT_EQ(answer("plugin:window|is_maximized"), "true");
  // Maximizing fills the work area, 1920 by 1040, and the web view follows the window's inner
  // size.
  EXPECT_EQ(answer("plugin:window|inner_size"), R"({"height":1040,"width":1920})");
  EXPECT_EQ(answer("plugin:webview|webview_size"), R"({"height":1040,"width":1920})");

  platform_.window("main")->minimize();
  EXPECT_EQ(answer("plugin:window|is_minimized"), "true");
  // Minimizing leaves the web view at its last size instead of shrinking it to nothing.
  EXPECT_EQ(answer("plugin:webview|webview_size"), R"({"height":1040,"width":1920})");

  // Only the web view goes away here. The pending tasks must run before the next questions are
  // asked; after that the webview commands find nothing, while the window is still registered and
  // answers with its title.
  platform_.window("main")->webview()->close_window();
  platform_.run_pending_tasks();
  EXPECT_EQ(answer("plugin:webview|get_all_webviews"), "[]");
  EXPECT_EQ(answer("plugin:webview|webview_size"), "webview not found");
  EXPECT_EQ(answer("plugin:window|title"), R"("QUAR VEX")");
}

TEST_F(WindowCommands, ArgumentsAndTheirFailures) {
  // A label picks the window or web view to ask; without one, as in the other tests, the caller's
  // own is used. Failures name the command without its plugin prefix. The point at x = -1 is left
  // of the only monitor, which starts at 0, and that gives null and not an error.
  const std::tuple<std::string, json, std::string> cases[] = {
      {"plugin:window|title", {{"label", "main"}}, R"("QUAR VEX")"},
      {"plugin:window|title", {{"label", "other"}}, "window not found"},
      {"plugin:window|title",
       {{"label", 7}},
       "invalid args `label` for command `title`: expected a string"},
      {"plugin:webview|webview_size", {{"label", "other"}}, "webview not found"},
      {"plugin:window|monitor_from_point", {{"x", -1}, {"y", 0}}, "null"},
      {"plugin:window|monitor_from_point",
       {{"x", 1}},
       "invalid args `y` for command `monitor_from_point`: missing required key y"},
  };
  for (const auto& [command, arguments, expected] : cases) {
    EXPECT_EQ(answer(command, arguments), expected) << command << " " << arguments;
  }
}

TEST_F(WindowCommands, DragRegionCommandsAndUnknownCommands) {
  // Goes past the access decision, so the request needs neither address nor key, and the outcome
  // tells whether the plugin knows the command rather than whether a page may call it.
  const auto dispatch = [&](std::string_view plugin, std::string command) {
    InvokeRequest request{.command = std::move(command),
                          .webview_label = "main",
                          .window_label = "main",
                          .reply = [](InvokeResponse) {}};
    return plugins_.dispatch(plugin, request, {});
  };
  EXPECT_EQ(dispatch("window", "start_dragging"), access::DispatchOutcome::kHandled);
  // Handled alone could mean that the command was swallowed; the recorded call shows that it
  // reached the native window.
  EXPECT_EQ(platform_.latest_window().calls.back(), "start_dragging");
  const std::pair<const char*, const char*> other_commands[] = {
      {"window", "set_title"}, {"window", "close"}, {"webview", "print"}, {"path", "exists"}};
  for (const auto& [plugin, command] : other_commands) {
    EXPECT_EQ(dispatch(plugin, command), access::DispatchOutcome::kNotHandled) << plugin << command;
  }
}

TEST(WindowPlugins, NamesAreRegisteredOnce) {
  platform::headless::HeadlessPlatform platform;
  shell::WindowRegistry windows;
  access::PluginRegistry plugins;
  ASSERT_TRUE(register_window_plugins(plugins, windows, platform, "com.quarvex.editor").ok());
  // The first call already took the plugin names in this registry, so the second one must report
  // an error instead of replacing them.
  EXPECT_FALSE(register_window_plugins(plugins, windows, platform, "com.quarvex.editor").ok());
}

// Each plugin is asked about every command of its group's table, on a desktop with no window
// open, so that the commands of a window answer with a failure but are answered all the same.
// What the handlers name beyond their tables is refused when they are compiled.
TEST(ProgramPlugins, AnswerEveryCommandTheirGroupGrantsAndNoneItLeavesOut) {
  platform::headless::HeadlessPlatform platform;
  shell::WindowRegistry windows;
  bridge::ChannelDataQueue channel_data;
  bridge::events::EventHub events;
  access::PluginRegistry plugins;
  ASSERT_TRUE(register_standard_plugins(plugins, program_context(), channel_data, events).ok());
  // Both sets go into one registry, so this also shows that their plugin names do not collide.
  ASSERT_TRUE(register_window_plugins(plugins, windows, platform, "com.quarvex.editor").ok());
  // The groups whose plugins answer commands, with the commands they answer that their default
  // sets do not grant. Every other group's plugin, if it has one, answers nothing.
  const std::map<std::string_view, std::set<std::string_view>> answered_groups = {
      {"app", {"default_window_icon"}}, {"event", {}}, {"path", {}}, {"webview", {}},
      {"window", {"start_dragging"}},
  };

  for (const access::CommandGroup& group : access::kCommandGroups) {
    // Takes what follows the first colon: "x:window" gives "window". A key without a colon is kept
    // whole, because npos + 1 wraps round to 0.
    const std::string_view plugin = group.manifest_key.substr(group.manifest_key.find(':') + 1);
    const auto answered = answered_groups.find(plugin);
    for (const access::GroupCommand& command : group.commands) {
      // Three conditions meet here. A group missing from the map expects no answer at all; in a
      // listed group a command is expected if it is granted by default or named as an extra. So
      // start_dragging must be handled although it is not a default, and any other command that is
      // not a default must be left unhandled.
      const bool expected =
          answered != answered_groups.end() && (command.by_default == access::ByDefault::kAllowed ||
                                                answered->second.contains(command.name));
      InvokeRequest request{.command = std::string(command.name),
                            .webview_label = "main",
                            .window_label = "main",
                            .reply = [](InvokeResponse) {}};
      EXPECT_EQ(plugins.dispatch(plugin, request, {}) == access::DispatchOutcome::kHandled,
                expected)
          << group.manifest_key << " " << command.name;
    }
  }
}

}  // namespace
}  // namespace quarvex::commands
