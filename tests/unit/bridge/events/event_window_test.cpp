/*
 * Runs the application on a headless platform to check that window actions arrive as event
 * deliveries in the page. ListeningPage stores listen calls, sends them as IPC requests once the
 * loop is running, and performs the test's action after the last answer, so the listeners exist
 * before anything happens. It then quits and returns the scripts evaluated since the action began.
 * The ids from the answers let the tests say which listener a delivery names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/events/builtin_events.h"
#include "bridge/events/event_scripts.h"
#include "bridge/ipc_request.h"
#include "bridge_test_support.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_webview.h"
#include "platform/headless/headless_window.h"
#include "program/process_entry.h"
#include "runtime/application.h"

namespace quarvex::bridge::events {
namespace {

using nlohmann::json;
using platform::headless::HeadlessWindow;
using ::testing::ElementsAre;

// The nested pairs become one JSON object; labelled("Window") is {"kind":"Window","label":"main"}.
json labelled(const char* kind) { return {{"kind", kind}, {"label", "main"}}; }

// The program on the headless desktop, its main window showing a local page that listens
// through the bridge before anything else happens.
class ListeningPage {
 public:
  // A `listen` call of the page; its event id shows in `ids` in call order.
  void listen(std::string_view event, json target) {
    // Stored as a request body; nothing is sent until run.
    listens_.push_back(
        json{{"event", event}, {"target", std::move(target)}, {"handler", 1}}.dump());
  }

  // Runs the loop: the page's listens, then, once all are answered, `act` on the main window,
  // then quits. Returns the scripts evaluated in the page during `act`.
  std::vector<std::string> run(std::function<void(HeadlessWindow&)> act) {
    // A page serves one run and needs at least one listen: the action and the quit start when
    // answers_ reaches the number of stored calls, and answers_ is not set back.
    auto application = runtime::Application::build(builder_, access::build_context(), platform_,
                                                   [](runtime::RunEvent&) {});
    EXPECT_TRUE(application.ok());
    size_t evaluated_before = 0;
    const auto act_and_quit = [&] {
      // Taken just before the action, so that scripts from registration and start-up are left out
      // of the result.
      evaluated_before = evaluated().size();
      act(*platform_.window("main"));
      // Posted instead of called, so work that the action has put on the loop gets its turn before
      // the quit.
      platform_.post([&] { platform_.quit(0); });
    };
    platform_.post([&] {
      for (const std::string& body : listens_) {
        send_listen(body, [&] {
          if (++answers_ == listens_.size()) act_and_quit();
        });
      }
    });
    application.value()->run();
    // Tells whether the close was held: a window that closed can no longer be found by its label.
    main_open = platform_.window("main") != nullptr;
    return {evaluated().begin() + static_cast<std::ptrdiff_t>(evaluated_before), evaluated().end()};
  }

  std::vector<uint32_t> ids;
  bool main_open = false;

 private:
  const std::vector<std::string>& evaluated() const {
    // Goes through latest_window because the scripts are read after the loop too, when the window
    // named main may be gone.
    return platform_.latest_window().webview->evaluated_scripts;
  }

  void send_listen(const std::string& body, std::function<void()> answered) {
    // The path decodes to /plugin:event|listen, with %3A for the colon and %7C for the bar. The
    // key comes from the same builder that made the application, and the token names the document
    // the listener belongs to.
    access::HttpRequest request{
        .method = "POST",
        .path = "/plugin%3Aevent%7Clisten",
        .headers = {{"Origin", "quarvex://localhost"},
                    {"Content-Type", "application/json"},
                    {std::string(kInvokeKeyHeader), builder_.invoke_key().text()},
                    {std::string(kDocumentTokenHeader), testing::kDocumentToken},
                    {std::string(kCallbackHeader), "1"},
                    {std::string(kErrorHeader), "2"}},
        .body = {body.begin(), body.end()},
    };
    platform_.window("main")->webview()->fetch_ipc(
        std::move(request), [this, answered = std::move(answered)](access::HttpResponse reply) {
          const bool ok = access::find_header(reply.headers, kResponseHeader) == "ok";
          EXPECT_TRUE(ok) << std::string(reply.body.begin(), reply.body.end());
          if (ok) ids.push_back(json::parse(reply.body).get<uint32_t>());
          // Called after a failed listen as well, so the loop still reaches its quit.
          answered();
        });
  }

  platform::headless::HeadlessPlatform platform_;
  runtime::Builder builder_ = runtime::Builder::default_builder();
  std::vector<std::string> listens_;
  size_t answers_ = 0;
};

TEST(EventWindowTest, ResizeAndMoveReachWindowListenersWithPhysicalPixels) {
  ListeningPage page;
  page.listen(kResized, labelled("Window"));
  page.listen(kResized, labelled("AnyLabel"));
  page.listen(kMoved, {{"kind", "Any"}});
  const std::vector<std::string> scripts = page.run([](HeadlessWindow& window) {
    window.set_client_size({800, 600});
    window.set_outer_position({-8, 10});
  });
  ASSERT_EQ(page.ids.size(), 3u);
  // The AnyLabel listener for the resize, ids[1], is left out: window events pass it by even
  // though its label matches.
  EXPECT_THAT(scripts,
              ElementsAre(testing::delivery_in_document(kResized, R"({"height":600,"width":800})",
                                                        std::vector{page.ids[0]}),
                          testing::delivery_in_document(kMoved, R"({"x":-8,"y":10})",
                                                        std::vector{page.ids[2]})));
}

TEST(EventWindowTest, OnlyAWindowListenerHoldsTheWindowOpen) {
  const struct {
    const char* kind;
    bool held;
    bool delivered;
  } cases[] = {
      {"Window", true, true},
      {"Any", false, true},
      {"AnyLabel", false, false},
  };
  for (const auto& [kind, held, delivered] : cases) {
    ListeningPage page;
    page.listen(kCloseRequested,
                std::string_view(kind) == "Any" ? json{{"kind", "Any"}} : labelled(kind));
    const std::vector<std::string> scripts =
        page.run([](HeadlessWindow& window) { window.request_close(); });
    ASSERT_EQ(page.ids.size(), 1u) << kind;
    EXPECT_EQ(page.main_open, held) << kind;
    // AnyLabel still produces a delivery script, but with an empty id list, so one script is
    // expected in all three cases.
    const std::vector<uint32_t> reached =
        delivered ? std::vector{page.ids[0]} : std::vector<uint32_t>{};
    EXPECT_THAT(scripts,
                ElementsAre(testing::delivery_in_document(kCloseRequested, "null", reached)))
        << kind;
  }
}

// The document that held the close requests is gone and the new one does not listen: closing
// the window closes it, and no delivery goes to the new document.
TEST(EventWindowTest, ACloseHoldGoesWithTheDocumentThatRecordedIt) {
  ListeningPage page;
  page.listen(kCloseRequested, labelled("Window"));
  const std::vector<std::string> scripts = page.run([](HeadlessWindow& window) {
    // The order matters: the replacement has to drop the recorded hold before the close is
    // requested.
    window.webview()->replace_document();
    window.request_close();
  });
  ASSERT_EQ(page.ids.size(), 1u);
  EXPECT_FALSE(page.main_open);
  EXPECT_THAT(scripts, ::testing::IsEmpty());
}

TEST(EventWindowTest, FileDragsReachTheLabelWithPathsAndPointerPosition) {
  ListeningPage page;
  page.listen(kDragOver, labelled("Webview"));
  page.listen(kDragLeft, labelled("AnyLabel"));
  page.listen(kDragDropped, labelled("WebviewWindow"));
  const window::DragData files{std::vector<std::string>{"/home/user/a.txt", "/tmp/b c.txt"}};
  // Drags address the label, so unlike resizing they do reach AnyLabel listeners. Five calls give
  // three deliveries, since nothing listens for the enter step.
  const std::vector<std::string> scripts = page.run([&](HeadlessWindow& window) {
    platform::headless::HeadlessWebView& webview = *window.webview();
    webview.drag_enter(files, {10, 20});
    webview.drag_over({11.5, 21});
    webview.drag_leave();
    webview.drag_enter(files, {10, 20});
    webview.drop(files, {12, 22.25});
  });
  ASSERT_EQ(page.ids.size(), 3u);
  // Coordinates are doubles, so 21 is written as 21.0.
  EXPECT_THAT(
      scripts,
      ElementsAre(testing::delivery_in_document(kDragOver, R"({"position":{"x":11.5,"y":21.0}})",
                                                std::vector{page.ids[0]}),
                  testing::delivery_in_document(kDragLeft, "null", std::vector{page.ids[1]}),
                  testing::delivery_in_document(kDragDropped,
                                                R"({"paths":["/home/user/a.txt","/tmp/b c.txt"],)"
                                                R"("position":{"x":12.0,"y":22.25}})",
                                                std::vector{page.ids[2]})));
}

}  // namespace
}  // namespace quarvex::bridge::events
