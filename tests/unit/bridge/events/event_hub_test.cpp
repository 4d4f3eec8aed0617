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
  void reset() {
    hub_ = std::make_unique<EventHub>();
    hub_->webviews().add(WebViewEvaluator(main_, main_thread_.poster()));
  }

  void listen(std::string_view event, EventTarget target) {
    hub_->listen({.webview_label = "main", .event = std::string(event), .target = target},
                 [](util::Result<uint32_t> id) { ASSERT_TRUE(id); });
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
  EXPECT_EQ(main_->scripts, std::vector{delivery_script("", R"("empty")", std::vector{0u})});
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
  ASSERT_TRUE(hub_->emit(kResized, nullptr));
  main_thread_.run_pending();
  EXPECT_TRUE(main_->scripts.empty());

  listen(kCloseRequested, {kWindow, "main"});
  EXPECT_TRUE(hub_->holds_close_request("main"));
}

// A listen asked for by a document that goes before the shell records it is refused.
TEST_F(EventHubTest, AListenFinishedAfterItsDocumentWentIsNotRecorded) {
  reset();
  std::optional<util::Result<uint32_t>> answer;
  hub_->listen(
      {.webview_label = "main", .event = std::string(kCloseRequested), .target = {kWindow, "main"}},
      [&](util::Result<uint32_t> id) { answer.emplace(std::move(id)); });
  hub_->forget_document("main");
  main_thread_.run_pending();
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error().message, "cannot listen: the page did not register the listener");
  EXPECT_FALSE(hub_->holds_close_request("main"));
}

}  // namespace
}  // namespace quarvex::bridge::events
