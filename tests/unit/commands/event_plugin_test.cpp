/*
 * Drives the event commands from call to page script, with fake web views and a hand-run main
 * thread in place of real ones. A listen call evaluates a script in the calling web view and
 * yields an event id; an emit then evaluates a delivery script that carries the ids of the
 * matching listeners. Tests compare these scripts word for word, so they first drain the ones left
 * by their own setup. All web views of a test share one hub and one sequence of ids.
 */
#include "commands/event_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "access/invoke_request.h"
#include "bridge/events/event_scripts.h"
#include "bridge_test_support.h"

namespace quarvex::commands {
namespace {

using bridge::testing::delivery_in_document;
using bridge::testing::FakeWebView;
using nlohmann::json;

const json kAnyTarget = {{"kind", "Any"}};

json labelled(const char* kind, const char* label) { return {{"kind", kind}, {"label", label}}; }

// The page registers a listener in the calling document only.
std::string listen_in_document(std::string_view event, const bridge::events::EventTarget& target,
                               uint32_t event_id, uint32_t handler_id) {
  // Bound to the same token that call() puts in its requests, or the expected text would differ.
  return bridge::document_bound_script(
      bridge::testing::kDocumentToken,
      bridge::events::listen_script(event, target, event_id, handler_id));
}

class EventPluginTest : public ::testing::Test {
 protected:
  // main_ is declared last because add_webview uses main_thread_ and hub_, which must be
  // constructed by then.
  EventPluginTest() : main_(add_webview("main")) {}

  std::shared_ptr<FakeWebView> add_webview(const std::string& label) {
    // The one label serves as both the web view's and its window's, so a Window and a Webview
    // target can name the same page.
    auto webview = std::make_shared<FakeWebView>(label, label);
    hub_.webviews().add(bridge::WebViewEvaluator(webview, main_thread_.poster()));
    return webview;
  }

  // The outcome of a call once the main thread has run: the result's JSON text, or the failure.
  util::Result<std::string> call(std::string command, json arguments,
                                 std::string webview = "main") {
    // Stays empty until the reply runs, which tells a missing reply from a failure.
    std::optional<access::InvokeResponse> outcome;
    access::InvokeRequest request{
        .command = std::move(command),
        .webview_label = std::move(webview),
        .document_token = bridge::testing::kDocumentToken,
        .reply = [&](access::InvokeResponse response) { outcome = response; },
        .body = std::move(arguments)};
    // Every command sent through here must be one the plugin handles; tests of other names call
    // handle directly.
    EXPECT_TRUE(plugin_.handle(request, {}));
    // Scripts wait in the main thread's queue, so a reply that depends on one comes only while the
    // queue runs. This has to happen before outcome is read, and before it goes out of scope,
    // since the reply holds a reference to it.
    main_thread_.run_pending();
    if (!outcome) return util::Error{"no reply"};
    if (const auto* failure = std::get_if<access::InvokeFailure>(&*outcome)) {
      // The failure value must be a JSON string; another type makes get throw.
      return util::Error{failure->value.get<std::string>()};
    }
    return std::get<access::InvokeSuccess>(*outcome).json;
  }

  // The new event id.
  uint32_t listen(const std::string& event, const json& target, const std::string& webview) {
    const util::Result<std::string> id =
        call("listen", {{"event", event}, {"target", target}, {"handler", 7}}, webview);
    EXPECT_TRUE(id) << (id ? "" : id.error().message);
    // 0 is also the first valid id, so the expectation above, not the returned value, is what
    // reports a failure.
    return id ? static_cast<uint32_t>(std::stoul(id.value())) : 0;
  }

  // Every script evaluated since the last look, in every web view.
  std::vector<std::string> take_scripts(FakeWebView& webview) {
    main_thread_.run_pending();
    // Leaves the list empty, so the next look sees only newer scripts.
    return std::exchange(webview.scripts, {});
  }

  // Declared first and so destroyed last: the posters given to the web views point to it.
  bridge::testing::MainThread main_thread_;
  bridge::events::EventHub hub_;
  EventPlugin plugin_{hub_};
  std::shared_ptr<FakeWebView> main_;
};

TEST_F(EventPluginTest, ListenRegistersInThePageBeforeAnswering) {
  const util::Result<std::string> first =
      call("listen", {{"event", "saved"}, {"target", kAnyTarget}, {"handler", 41}});
  const util::Result<std::string> second =
      call("listen", {{"event", "saved"}, {"target", labelled("Window", "main")}, {"handler", 42}});
  ASSERT_TRUE(first && second);
  // Ids count up from 0 in the order of the calls, whatever the target, while the handler numbers
  // 41 and 42 come from the page.
  EXPECT_EQ(first.value(), "0");
  EXPECT_EQ(second.value(), "1");
  EXPECT_EQ(
      take_scripts(*main_),
      (std::vector<std::string>{
          listen_in_document("saved", {bridge::events::EventTargetKind::kAny}, 0, 41),
          listen_in_document("saved", {bridge::events::EventTargetKind::kWindow, "main"}, 1, 42),
      }));
}

TEST_F(EventPluginTest, ListenInAGoneWebViewFailsAndRecordsNothing) {
  // The web view is still registered but no longer alive; the second call below names a label that
  // was never registered. Both must fail.
  main_->alive = false;
  EXPECT_FALSE(call("listen", {{"event", "saved"}, {"target", kAnyTarget}, {"handler", 1}}));
  EXPECT_FALSE(
      call("listen", {{"event", "saved"}, {"target", kAnyTarget}, {"handler", 1}}, "unknown"));
  // Alive again, so that a listener wrongly kept from the failed calls would show up as a delivery
  // script.
  main_->alive = true;
  ASSERT_TRUE(call("emit", {{"event", "saved"}}));
  EXPECT_TRUE(take_scripts(*main_).empty());
}

TEST_F(EventPluginTest, ListenWhosePageScriptThrowsFailsAndRecordsNothing) {
  // The fake still records a script that throws, and reports the failure through the completion
  // callback. The listen call must wait for that report before it keeps the listener.
  main_->scripts_throw = true;
  EXPECT_FALSE(call("listen", {{"event", "saved"}, {"target", kAnyTarget}, {"handler", 1}}));
  main_->scripts_throw = false;
  // Discards the script of the failed listen, which would otherwise be taken for a delivery below.
  take_scripts(*main_);
  ASSERT_TRUE(call("emit", {{"event", "saved"}}));
  EXPECT_TRUE(take_scripts(*main_).empty());
}

TEST_F(EventPluginTest, RejectsMalformedArgumentsNamingThem) {
  const std::string kNameRule =
      "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
  // Each case breaks one argument and leaves the others valid, so the message can name only that
  // one. The handler cases cover both ends of the range: -1 lies below it, and 4294967296 is 2^32,
  // one above the largest 32-bit value. 1.5 and the string "3" show that nothing is rounded or
  // converted.
  const struct {
    const char* command;
    json arguments;
    std::string message;
  } cases[] = {
      {"listen",
       {{"event", "a b"}, {"target", kAnyTarget}, {"handler", 1}},
       "invalid args `event` for command `listen`: " + kNameRule},
      {"listen",
       {{"event", "a.b"}, {"target", kAnyTarget}, {"handler", 1}},
       "invalid args `event` for command `listen`: " + kNameRule},
      {"listen",
       {{"target", kAnyTarget}, {"handler", 1}},
       "invalid args `event` for command `listen`: missing required key event"},
      {"listen",
       {{"event", "e"}, {"target", {{"kind", "Window"}}}, {"handler", 1}},
       "invalid args `target` for command `listen`: missing field `label`"},
      {"listen",
       {{"event", "e"}, {"target", kAnyTarget}, {"handler", -1}},
       "invalid args `handler` for command `listen`: expected an unsigned 32-bit integer, got -1"},
      {"listen",
       {{"event", "e"}, {"target", kAnyTarget}, {"handler", 4294967296}},
       "invalid args `handler` for command `listen`: expected an unsigned 32-bit integer, got "
       "4294967296"},
      {"listen",
       {{"event", "e"}, {"target", kAnyTarget}, {"handler", 1.5}},
       "invalid args `handler` for command `listen`: expected an unsigned 32-bit integer, got 1.5"},
      {"unlisten",
       {{"event", "e"}, {"eventId", "3"}},
       "invalid args `eventId` for command `unlisten`: expected an unsigned 32-bit integer, got "
       "\"3\""},
      {"emit", {{"event", "e!"}}, "invalid args `event` for command `emit`: " + kNameRule},
      {"emit_to",
       {{"event", "e"}, {"target", {{"kind", "Nowhere"}}}},
       "invalid args `target` for command `emit_to`: unknown target kind \"Nowhere\", expected "
       "one of Any, AnyLabel, App, Window, Webview, WebviewWindow"},
  };
  for (const auto& [command, arguments, message] : cases) {
    const util::Result<std::string> outcome = call(command, arguments);
    ASSERT_FALSE(outcome) << message;
    EXPECT_EQ(outcome.error().message, message);
  }
  // Nothing was evaluated and no id was taken.
  EXPECT_TRUE(take_scripts(*main_).empty());
  EXPECT_EQ(listen("e", kAnyTarget, "main"), 0u);
}

TEST_F(EventPluginTest, EmitReachesEveryListenerOfTheName) {
  const auto side = add_webview("side");
  // The four listens take the ids 0 to 3 across both web views: main holds 0, 2 and 3, side holds
  // 1.
  const uint32_t main_app = listen("saved", {{"kind", "App"}}, "main");
  const uint32_t side_window = listen("saved", labelled("Window", "other"), "side");
  const uint32_t main_any = listen("saved", kAnyTarget, "main");
  // Listens to another name, so its id 3 must be missing from the deliveries of "saved".
  listen("closed", kAnyTarget, "main");
  take_scripts(*main_);
  take_scripts(*side);

  ASSERT_TRUE(call("emit", {{"event", "saved"}, {"payload", {{"file", "a.txt"}}}}));
  // One script per web view carries all its matching ids, here 0 and 2, rather than one script per
  // listener. A plain emit ignores the listeners' targets: App, Any and a window called "other"
  // are all reached.
  EXPECT_EQ(take_scripts(*main_),
            std::vector{delivery_in_document("saved", R"({"file":"a.txt"})",
                                             std::vector{main_app, main_any})});
  EXPECT_EQ(take_scripts(*side), std::vector{delivery_in_document("saved", R"({"file":"a.txt"})",
                                                                  std::vector{side_window})});

  // No web view listens to this name, so no script is evaluated at all.
  ASSERT_TRUE(call("emit", {{"event", "nobody"}}));
  EXPECT_TRUE(take_scripts(*main_).empty());
}

TEST_F(EventPluginTest, EmitToSelectsByTargetAndStillVisitsEveryListeningWebView) {
  const auto side = add_webview("side");
  const uint32_t window = listen("tick", labelled("Window", "main"), "main");
  const uint32_t webview = listen("tick", labelled("Webview", "main"), "main");
  const uint32_t any = listen("tick", kAnyTarget, "main");
  listen("tick", {{"kind", "App"}}, "main");
  listen("tick", labelled("WebviewWindow", "side"), "side");
  take_scripts(*main_);
  take_scripts(*side);

  // AnyLabel matches on the label whatever the kind, so the Window and Webview listeners of "main"
  // are both chosen, and the Any listener is chosen too. The App listener has no label and stays
  // out. With no payload given, the page receives null.
  ASSERT_TRUE(call("emit_to", {{"target", labelled("AnyLabel", "main")}, {"event", "tick"}}));
  EXPECT_EQ(take_scripts(*main_),
            std::vector{delivery_in_document("tick", "null", std::vector{window, webview, any})});
  // The web view has a listener for "tick", though none that matches, so it still gets a script
  // with an empty id list.
  EXPECT_EQ(take_scripts(*side), std::vector{delivery_in_document("tick", "null", {})});

  // Kind and label must now both match: the Webview listener drops out despite its label "main",
  // and the Any listener stays.
  ASSERT_TRUE(call("emit_to", {{"target", labelled("Window", "main")}, {"event", "tick"}}));
  EXPECT_EQ(take_scripts(*main_),
            std::vector{delivery_in_document("tick", "null", std::vector{window, any})});
}

TEST_F(EventPluginTest, UnlistenDropsTheIdFromLaterDeliveries) {
  const auto side = add_webview("side");
  const uint32_t kept = listen("saved", kAnyTarget, "main");
  const uint32_t dropped = listen("saved", kAnyTarget, "main");
  listen("saved", kAnyTarget, "side");

  EXPECT_EQ(call("unlisten", {{"event", "saved"}, {"eventId", dropped}}).value(), "null");
  // An unknown id is answered like a successful removal.
  EXPECT_EQ(call("unlisten", {{"event", "saved"}, {"eventId", 999}}).value(), "null");
  // The id exists but under another event name, so kept must survive, as the delivery below shows.
  EXPECT_EQ(call("unlisten", {{"event", "other"}, {"eventId", kept}}).value(), "null");
  take_scripts(*main_);
  ASSERT_TRUE(call("emit", {{"event", "saved"}}));
  EXPECT_EQ(take_scripts(*main_),
            std::vector{delivery_in_document("saved", "null", std::vector{kept})});

  // With its last listener of "saved" gone, main is no longer visited: it gets no script, not even
  // one with an empty id list. The listener in side does not change that.
  ASSERT_TRUE(call("unlisten", {{"event", "saved"}, {"eventId", kept}}));
  ASSERT_TRUE(call("emit", {{"event", "saved"}}));
  EXPECT_TRUE(take_scripts(*main_).empty());
}

TEST_F(EventPluginTest, LeavesOtherCommandsUnhandled) {
  // "Emit" shows that names are matched by case. These requests carry no reply, as the plugin must
  // decline them before answering.
  for (const char* command : {"listen_all", "Emit", ""}) {
    access::InvokeRequest request{.command = command};
    EXPECT_FALSE(plugin_.handle(request, {})) << command;
  }
}

}  // namespace
}  // namespace quarvex::commands
