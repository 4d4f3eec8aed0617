/*
 * Feeds native window events and creation notices into an EventHub and compares the delivery
 * scripts that reach a fake web view. The fixture registers its listeners in a fixed order and the
 * tests rely on the ids this produces, so the event name, JSON payload and listener id of a
 * delivery are checked together. Scripts appear after the fake main thread has run its pending
 * work.
 */
#include "bridge/events/builtin_events.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bridge/events/event_scripts.h"
#include "bridge_test_support.h"

namespace quarvex::bridge::events {
namespace {

using enum EventTargetKind;

// A hub whose web view "main" has one Any listener (id 0) for every built-in name.
class BuiltinEventTest : public ::testing::Test {
 protected:
  BuiltinEventTest() {
    hub_.webviews().add(WebViewEvaluator(main_, main_thread_.poster()));
    // Ids follow this order from 0, so kDestroyed, fifth here, is 4 in the cases below. A name
    // inserted in the middle would shift the expected ids after it.
    for (std::string_view name : {kFocused, kBlurred, kScaleChanged, kThemeChanged, kDestroyed,
                                  kDragOver, kWindowCreated, kWebviewCreated}) {
      hub_.listen({.webview_label = "main",
                   .document_token = testing::kDocumentToken,
                   .event = std::string(name),
                   .target = {kAny}},
                  [](util::Result<uint32_t>) {});
    }
    // Registration finishes on the main thread; its scripts are then dropped so that tests see
    // deliveries alone.
    main_thread_.run_pending();
    main_->scripts.clear();
  }

  std::vector<std::string> raise(window::WindowEventKind kind) {
    window::WindowEvent event{"main", std::move(kind)};
    raise_builtin_event(hub_, event);
    main_thread_.run_pending();
    // Handing the scripts over also empties the list, so the next event starts from nothing.
    return std::exchange(main_->scripts, {});
  }

  std::vector<std::string> delivered(std::string_view name, std::string_view payload, uint32_t id) {
    return {testing::delivery_in_document(name, payload, std::vector{id})};
  }

  testing::MainThread main_thread_;
  std::shared_ptr<testing::FakeWebView> main_ = std::make_shared<testing::FakeWebView>();
  EventHub hub_;
};

TEST_F(BuiltinEventTest, WindowEventsBecomeTheirEventsWithTheirPayloads) {
  // JSON has no NaN, so the x coordinate is written as null.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    window::WindowEventKind kind;
    std::string_view name;
    std::string_view payload;
    uint32_t id;
  } cases[] = {
      {window::FocusChanged{true}, kFocused, "null", 0},
      {window::FocusChanged{false}, kBlurred, "null", 1},
      {window::ScaleFactorChanged{1.5, {1200, 900}}, kScaleChanged,
       R"({"scaleFactor":1.5,"size":{"height":900,"width":1200}})", 2},
      {window::ThemeChanged{app::Theme::kDark}, kThemeChanged, R"("dark")", 3},
      {window::ThemeChanged{app::Theme::kLight}, kThemeChanged, R"("light")", 3},
      {window::Destroyed{}, kDestroyed, "null", 4},
      {window::DragDropEvent{window::DragMoved{{kNaN, 2.5}}}, kDragOver,
       R"({"position":{"x":null,"y":2.5}})", 5},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(raise(test.kind), delivered(test.name, test.payload, test.id)) << test.name;
  }
  // A page load has no built-in event on this path, so it must produce no script.
  EXPECT_TRUE(raise(window::PageLoad{}).empty());
}

TEST_F(BuiltinEventTest, AnnouncesCreatedWindowsAndWebViewsToEveryone) {
  announce_created(hub_, "main");
  main_thread_.run_pending();
  EXPECT_EQ(
      main_->scripts,
      (std::vector{
          testing::delivery_in_document(kWindowCreated, R"({"label":"main"})", std::vector{6u}),
          testing::delivery_in_document(kWebviewCreated, R"({"label":"main"})", std::vector{7u}),
      }));
}

}  // namespace
}  // namespace quarvex::bridge::events
