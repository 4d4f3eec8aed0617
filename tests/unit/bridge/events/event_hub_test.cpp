/*
 * Exercises an EventHub with one fake web view: who may listen, which listeners hold back a close,
 * and which document a delivery belongs to. Listening and emitting queue work for the fake main
 * thread, so a test sees the effect after run_pending, and several tests change the document in
 * between to check that order. Each test calls reset before using the hub, because the pointer
 * starts out null.
 */
#include "bridge/events/event_hub.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "bridge/events/builtin_events.h"
#include "bridge/events/event_scripts.h"
#include "bridge_test_support.h"

namespace quarvex::bridge::events {
namespace {

using enum EventTargetKind;

// A hub that reaches one web view, "main".
class EventHubTest : public ::testing::Test {
 protected:
  // A new hub restarts listener ids at 0 and forgets earlier listeners, while the fake web view
  // and main thread are kept.
  void reset() {
    hub_ = std::make_unique<EventHub>();
    hub_->webviews().add(WebViewEvaluator(main_, main_thread_.poster()));
  }

  void listen(std::string_view event, EventTarget target,
              std::string document = testing::kDocumentToken) {
    hub_->listen({.webview_label = "main",
                  .document_token = std::move(document),
                  .event = std::string(event),
                  .target = target},
                 [](util::Result<uint32_t> id) { ASSERT_TRUE(id); });
    // The listener is recorded during this run, not by the call above; the registration script is
    // dropped so later checks see deliveries alone.
    main_thread_.run_pending();
    main_->scripts.clear();
  }

  testing::MainThread main_thread_;
  std::shared_ptr<testing::FakeWebView> main_ = std::make_shared<testing::FakeWebView>();
  std::unique_ptr<EventHub> hub_;
};

TEST_F(EventHubTest, EmitterRefusesNamesThatBreakTheRule) {
  reset();
  listen("", {kAny});
  const util::Status refused = hub_->emit_to({kApp}, "two words", nullptr);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "only alphanumeric, '-', '/', ':', '_' permitted for event names: two words");
  ASSERT_TRUE(hub_->emit("", "empty"));
  main_thread_.run_pending();
  // The exact match also shows that the refused emit left no script behind.
  EXPECT_EQ(main_->scripts, std::vector{testing::delivery_in_document("", R"("empty")", {0})});
}

TEST_F(EventHubTest, OnlyWindowListenersOfThatWindowHoldACloseRequest) {
  const struct {
    std::string_view event;
    EventTarget listener;
    bool holds;
  } cases[] = {
      {kCloseRequested, {kWindow, "main"}, true},
      {kCloseRequested, {kWebviewWindow, "main"}, true},
      {kCloseRequested, {kAny}, false},
      {kCloseRequested, {kAnyLabel, "main"}, false},
      {kCloseRequested, {kWebview, "main"}, false},
      {kCloseRequested, {kWindow, "other"}, false},
      {kResized, {kWindow, "main"}, false},
  };
  // Holding takes both the close event and a window-type listener with the same label. An Any
  // listener can hear of the close but cannot delay it, and a window listener on kResized has no
  // say.
  for (const auto& [event, listener, holds] : cases) {
    reset();
    listen(event, listener);
    EXPECT_EQ(hub_->holds_close_request("main"), holds) << event_target_json(listener).dump();
  }
}

// The handlers of a document go with it, so nothing would answer a delivery or a held close
// request: the shell forgets that document's listeners, and the next document starts without.
TEST_F(EventHubTest, ListenersGoWithTheDocumentThatRecordedThem) {
  reset();
  listen(kCloseRequested, {kWindow, "main"});
  listen(kResized, {kAny});
  hub_->forget_document("main");
  EXPECT_FALSE(hub_->holds_close_request("main"));
  // An emit with no listener left still succeeds; it just evaluates nothing.
  ASSERT_TRUE(hub_->emit(kResized, nullptr));
  main_thread_.run_pending();
  EXPECT_TRUE(main_->scripts.empty());

  // Forgetting affects past listeners, not the label, so the next document can listen again.
  listen(kCloseRequested, {kWindow, "main"});
  EXPECT_TRUE(hub_->holds_close_request("main"));
}

// A listen asked for by a document that goes before the shell records it is refused.
TEST_F(EventHubTest, AListenFinishedAfterItsDocumentWentIsNotRecorded) {
  reset();
  std::optional<util::Result<uint32_t>> answer;
  hub_->listen({.webview_label = "main",
                .document_token = testing::kDocumentToken,
                .event = std::string(kCloseRequested),
                .target = {kWindow, "main"}},
               [&](util::Result<uint32_t> id) { answer.emplace(std::move(id)); });
  // Falls between the request and the main-thread work that would complete it, so the answer is an
  // error and no hold remains.
  hub_->forget_document("main");
  main_thread_.run_pending();
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error().message, "cannot listen: the page did not register the listener");
  EXPECT_FALSE(hub_->holds_close_request("main"));
}

// The web view may show the next document by the time a delivery runs, before the shell hears of
// the navigation: every delivery, and the listen itself, runs only in the document that listened.
TEST_F(EventHubTest, DeliversOnlyToTheDocumentThatListened) {
  reset();
  const std::string next_document = "ffeeddccbbaa99887766554433221100";
  hub_->listen({.webview_label = "main",
                .document_token = testing::kDocumentToken,
                .event = std::string(kResized),
                .target = {kAny},
                .handler_id = 4},
               [](util::Result<uint32_t> id) { ASSERT_TRUE(id); });
  main_thread_.run_pending();
  // Registration is bound to the document token too: id 0 is the first in this hub, and 4 is the
  // page's handler.
  EXPECT_EQ(main_->scripts, std::vector{document_bound_script(
                                testing::kDocumentToken, listen_script(kResized, {kAny}, 0, 4))});
  main_->scripts.clear();

  ASSERT_TRUE(hub_->emit(kResized, 1));
  // This one evaluates at once while the emit above waits for the main thread, hence 2 before 1 in
  // the expected scripts. Both were issued before forget_document, so both still go out.
  ASSERT_TRUE(hub_->emit_on_main_thread(kResized, 2, everyone()));
  hub_->forget_document("main");
  main_thread_.run_pending();
  EXPECT_EQ(main_->scripts, (std::vector{testing::delivery_in_document(kResized, "2", {0}),
                                         testing::delivery_in_document(kResized, "1", {0})}))
      << "issued before the shell heard that the document went, bound to it all the same";

  main_->scripts.clear();
  listen(kResized, {kAny}, next_document);
  ASSERT_TRUE(hub_->emit(kResized, 3));
  main_thread_.run_pending();
  // Ids are not reused after a document goes: the first listener had 0, this one gets 1.
  EXPECT_EQ(main_->scripts, std::vector{document_bound_script(
                                next_document, delivery_script(kResized, "3", std::vector{1u}))});
}

TEST_F(EventHubTest, RefusesAListenerOfNoKnownDocument) {
  reset();
  // The uppercase token has the right length, so its refusal shows that the hexadecimal letters
  // must be lowercase.
  for (const std::string& document :
       {std::string(), std::string("00112233445566778899AABBCCDDEEFF"), std::string("x")}) {
    std::optional<util::Result<uint32_t>> answer;
    hub_->listen({.webview_label = "main",
                  .document_token = document,
                  .event = std::string(kResized),
                  .target = {kAny}},
                 [&](util::Result<uint32_t> id) { answer.emplace(std::move(id)); });
    main_thread_.run_pending();
    ASSERT_TRUE(answer && !*answer) << document;
    EXPECT_EQ(answer->error().message, "cannot listen: the calling document is unknown");
  }
  // The refusal comes before any registration script is sent to the page.
  EXPECT_TRUE(main_->scripts.empty());
}

}  // namespace
}  // namespace quarvex::bridge::events
