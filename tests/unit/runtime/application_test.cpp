/*
 * Runs whole applications on the headless platform and checks how windows are created, how the
 * loop ends, how page calls are answered and how start-up failures are reported. The usual order
 * is to build the application, queue closes or posted tasks on the platform, and then call run(),
 * which creates the windows, works through the queue and returns the exit code. Checks on live
 * windows therefore sit inside posted tasks, while those on recorded events and created windows
 * can follow run(). A test has to see to it that its loop ends, by closing every window or by
 * quitting.
 */
#include "runtime/application.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/ipc_request.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_webview.h"
#include "platform/headless/headless_window.h"
#include "program/process_entry.h"
#include "util/fatal.h"

namespace quarvex::runtime {
namespace {

using platform::headless::HeadlessPlatform;

// Takes the program's real context and swaps only its window list, so permissions and the other
// settings stay as they are. Each pair is a label and whether set-up should create that window.
access::AppContext context_with_windows(std::vector<std::pair<std::string, bool>> windows) {
  access::AppContext context = access::build_context();
  context.config.app.windows.clear();
  for (auto& [label, create] : windows) {
    app::WindowConfig window;
    window.label = label;
    window.create = create;
    context.config.app.windows.push_back(window);
  }
  return context;
}

// For tests in which building must succeed. A test that expects a build error calls
// Application::build itself.
std::unique_ptr<Application> build(
    HeadlessPlatform& platform, access::AppContext context,
    EventCallback on_event = [](RunEvent&) {}, Builder builder = Builder::default_builder()) {
  auto application = Application::build(std::move(builder), std::move(context), platform, on_event);
  EXPECT_TRUE(application.ok());
  return std::move(application).value();
}

TEST(Application, SetUpCreatesWindowsInListOrderWithTheDefaultIcon) {
  HeadlessPlatform platform;
  auto application =
      build(platform, context_with_windows({{"a", true}, {"b", false}, {"c", true}}));
  // Posted tasks run inside run(), after set-up has created the windows.
  platform.post([&] {
    auto created = platform.created_windows();
    // Two and not three, because "b" is configured with create set to false.
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].plan.label, "a");
    EXPECT_EQ(created[1].plan.label, "c");
    EXPECT_EQ(created[0].small_icon_bytes, 4096u);
    platform.close_window("a");
    // Posted from within the task so that the close of "a" is dealt with before the live windows
    // are read.
    platform.post([&] {
      EXPECT_EQ(platform.live_windows(), std::vector<std::string>{"c"});
      platform.close_window("c");
    });
  });
  // Closing "c", the last window, ends the loop without a quit, and the exit code is then 0.
  EXPECT_EQ(application->run(), 0);
  EXPECT_TRUE(platform.live_windows().empty());
}

TEST(Application, MainWindowOfTheRealContextCarriesItsTitleAndSize) {
  HeadlessPlatform platform;
  auto application = build(platform, access::build_context());
  // No window exists yet at this point. The close is kept and takes effect once run() has created
  // "main".
  platform.close_window("main");
  EXPECT_EQ(application->run(), 0);
  auto created = platform.created_windows();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].plan.title, "QUAR VEX");
  EXPECT_EQ(created[0].plan.placement.client_size, (window::LogicalSize{800.0, 600.0}));
}

// The token of the document that makes the calls.
constexpr char kDocumentToken[] = "00112233445566778899aabbccddeeff";

// Sends one call over the ipc protocol from the page of the window "main" at `origin`, runs the
// application until the answer has come, and returns it.
access::HttpResponse call_from_main(HeadlessPlatform& platform, Application& application,
                                    const std::string& key, const std::string& path,
                                    const std::string& origin) {
  // The callbacks write to this local by reference, which works because run() returns before the
  // function does.
  std::optional<access::HttpResponse> response;
  platform.post([&] {
    // The window and its web view exist only once the loop runs, so they are looked up inside the
    // task.
    platform::headless::HeadlessWebView* webview = platform.window("main")->webview();
    ASSERT_NE(webview, nullptr);
    webview->fetch_ipc(
        access::HttpRequest{
            .method = "POST",
            .path = path,
            .headers = {{"Origin", origin},
                        {"Content-Type", "application/json"},
                        {std::string(bridge::kInvokeKeyHeader), key},
                        {std::string(bridge::kDocumentTokenHeader), kDocumentToken},
                        {std::string(bridge::kCallbackHeader), "1"},
                        {std::string(bridge::kErrorHeader), "2"}},
            .body = {'{', '}'},
        },
        [&](access::HttpResponse reply) {
          response = std::move(reply);
          // Closing the only window once the answer is in lets run() return.
          platform.close_window("main");
        });
  });
  EXPECT_EQ(application.run(), 0);
  EXPECT_TRUE(response.has_value());
  return response.value_or(access::HttpResponse{});
}

std::string body_of(const access::HttpResponse& response) {
  return std::string(response.body.begin(), response.body.end());
}

// The whole path of a page's call: the bridge the application attached to the web view, the
// access decision with the real permission set, and the window plugins answering from the window.
TEST(Application, LocalPageInMainGetsTheWindowTitleThroughTheAttachedBridge) {
  HeadlessPlatform platform;
  Builder builder = Builder::default_builder();
  // The key must be read before the builder is moved into build().
  const std::string key = builder.invoke_key().text();
  auto application = build(
      platform, access::build_context(), [](RunEvent&) {}, std::move(builder));
  // The path is percent-encoded: %3A is the colon and %7C the bar, so it names
  // "plugin:window|title".
  const access::HttpResponse response = call_from_main(
      platform, *application, key, "/plugin%3Awindow%7Ctitle", "quarvex://localhost");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(access::find_header(response.headers, bridge::kResponseHeader), "ok");
  // The body is JSON, so the title arrives with its quotes.
  EXPECT_EQ(body_of(response), "\"QUAR VEX\"");
  // A page can send the key only if it was given it, so one of the scripts set up for the page
  // must contain it.
  const auto& scripts = platform.latest_window().webview->page_scripts;
  EXPECT_TRUE(std::ranges::any_of(
      scripts, [&](const std::string& script) { return script.find(key) != std::string::npos; }));
}

// Application commands are not subject to the permission set of this program, so the builder's
// handler answers a remote page too; a command it declines is not found.
TEST(Application, TheBuildersApplicationCommandsAnswerPages) {
  struct Case {
    std::string path;
    std::string outcome;
    std::string body;
  };
  const Case cases[] = {
      {"/greet", "ok", "\"hello\""},
      {"/other", "error", "\"Command other not found\""},
  };
  for (const Case& call : cases) {
    SCOPED_TRACE(call.path);
    HeadlessPlatform platform;
    Builder builder = Builder::default_builder();
    builder.on_app_command([](access::InvokeRequest& request) {
      // Returning false declines the request without replying, and the caller then gets the "not
      // found" error. Returning true says that the reply has been or will be given.
      if (request.command != "greet") return false;
      request.reply(access::InvokeSuccess{"\"hello\""});
      return true;
    });
    const std::string key = builder.invoke_key().text();
    auto application = build(
        platform, access::build_context(), [](RunEvent&) {}, std::move(builder));
    // The origin is a remote one, unlike in the test before, where a local page asks a plugin.
    const access::HttpResponse response =
        call_from_main(platform, *application, key, call.path, "http://127.0.0.1:9");
    EXPECT_EQ(access::find_header(response.headers, bridge::kResponseHeader), call.outcome);
    EXPECT_EQ(body_of(response), call.body);
  }
}

TEST(Application, PreventedExitKeepsTheLoopRunning) {
  HeadlessPlatform platform;
  std::vector<std::string> events;
  auto on_event = [&](RunEvent& event) {
    if (auto* request = std::get_if<ExitRequested>(&event)) {
      events.push_back("exit requested");
      request->prevent_exit();
    } else {
      // std::get throws if any third kind of event arrives, so the test also fails on an event it
      // does not know.
      events.push_back("exiting " + std::to_string(std::get<Exiting>(event).code));
    }
  };
  auto application = build(platform, context_with_windows({{"main", true}}), on_event);
  platform.close_window("main");
  // With the exit prevented, no window is left to end the loop, so this quit has to do it.
  platform.post([&] { platform.quit(7); });
  EXPECT_EQ(application->run(), 7);
  // The quit leads straight to exiting with its own code; it does not ask for permission a second
  // time.
  EXPECT_EQ(events, (std::vector<std::string>{"exit requested", "exiting 7"}));
}

// The user closes one window while the engine is still starting its web view.
class ClosingWhileCreating : public HeadlessPlatform {
 public:
  explicit ClosingWhileCreating(std::string label) : label_(std::move(label)) {}

  util::Result<std::unique_ptr<port::NativeWebView>> create_webview(
      port::NativeWindow& window, const port::WebViewRequest& request,
      port::WebViewObserver& observer) override {
    // The close request comes before the base class makes the web view, so the window is already
    // closing when creation returns. The explicit this-> is needed because the parameter named
    // window hides the method.
    if (request.label == label_) this->window(label_)->request_close();
    return HeadlessPlatform::create_webview(window, request, observer);
  }

 private:
  std::string label_;
};

// Were the closed window registered, closing the other would leave one, and only the fallback quit
// would end the loop.
TEST(Application, WindowClosedWhileItsWebViewIsCreatedIsNotRegistered) {
  ClosingWhileCreating platform("closed");
  int exit_requests = 0;
  auto count_exit_requests = [&](RunEvent& event) {
    exit_requests += std::holds_alternative<ExitRequested>(event) ? 1 : 0;
  };
  auto application = build(platform, context_with_windows({{"kept", true}, {"closed", true}}),
                           count_exit_requests);
  // One window closes itself during creation and this closes the other, so nothing should be left
  // to hold the loop open.
  platform.close_window("kept");
  platform.post([&] { platform.quit(7); });
  // 0 and not 7 tells that the loop ended because the last window closed, before the fallback quit
  // was reached.
  EXPECT_EQ(application->run(), 0);
  EXPECT_EQ(exit_requests, 1);
  EXPECT_TRUE(platform.live_windows().empty());
}

TEST(Application, WindowCreationFailureIsFatalWithTheSetUpMessage) {
  // The platform starts well and fails only when a window is opened, so build() succeeds and the
  // error appears in run().
  HeadlessPlatform platform({.start_error = std::nullopt, .window_error = "no display"});
  auto application = build(platform, context_with_windows({{"main", true}}));
  testing::internal::CaptureStderr();
  EXPECT_THROW(application->run(), util::FatalError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to setup app: no display"),
            std::string::npos);
}

TEST(Application, BuildFailsWhenThePlatformCannotStart) {
  HeadlessPlatform platform({.start_error = "cannot open display", .window_error = std::nullopt});
  // Built directly and not through the helper, which expects success. Here the error comes back as
  // a value, with the platform's message unchanged, and nothing is thrown.
  auto application = Application::build(Builder::default_builder(), access::build_context(),
                                        platform, [](RunEvent&) {});
  ASSERT_FALSE(application.ok());
  EXPECT_EQ(application.error().message, "cannot open display");
}

TEST(Application, WebEngineIsLookedForOnceBeforeTheFirstWindow) {
  HeadlessPlatform platform;
  auto application = build(platform, context_with_windows({{"a", true}, {"b", true}}));
  // The check belongs to building: it has happened once already, although no window has been
  // created. The same count after run() shows that the two windows did not repeat it.
  EXPECT_EQ(platform.engine_checks(), 1);
  EXPECT_TRUE(platform.created_windows().empty());
  platform.close_window("a");
  platform.close_window("b");
  EXPECT_EQ(application->run(), 0);
  EXPECT_EQ(platform.engine_checks(), 1);
  EXPECT_EQ(platform.created_windows().size(), 2u);
}

TEST(Application, MissingWebEngineShowsTheDialogOnceAndEndsWithTheFatalExitCode) {
  HeadlessPlatform platform({.engine_presence = window::EnginePresence::kRuntimeMissing});
  testing::internal::CaptureStderr();
  // Building and running both happen inside run_process, so a fatal error from either one ends as
  // an exit code instead of an exception that leaves the test.
  const int exit_code =
      program::run_process([&] { build(platform, access::build_context())->run(); });
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exit_code, util::kFatalExitCode);
  // The line feeds on both sides make sure that the message stands on a line of its own.
  EXPECT_NE(errors.find("\nFailed to setup app: the web view runtime is not installed\n"),
            std::string::npos)
      << errors;
  // The size is asserted first because the next line reads the first dialog.
  ASSERT_EQ(platform.dialogs().size(), 1u);
  EXPECT_EQ(platform.dialogs()[0].title, "Error");
  EXPECT_TRUE(platform.live_windows().empty());
}

TEST(Application, WindowEventsReachTheBuildersHandlerWhichMayHoldAClose) {
  HeadlessPlatform platform;
  std::vector<std::string> seen;
  int close_requests = 0;
  Builder builder = Builder::default_builder();
  builder.on_window_event([&](window::WindowEvent& event) {
    if (auto* request = std::get_if<window::CloseRequested>(&event.kind)) {
      // Only the first request is held; the second one goes through and destroys the window.
      if (++close_requests == 1) request->hold();
      seen.push_back(event.label + " close requested");
    }
    if (std::holds_alternative<window::Destroyed>(event.kind)) {
      seen.push_back(event.label + " destroyed");
    }
  });
  auto application = build(
      platform, context_with_windows({{"main", true}}), [](RunEvent&) {}, std::move(builder));
  platform.close_window("main");
  platform.post([&] {
    // The first close has been handled by now, and the window is still there because the handler
    // held it. The second close below is what ends the loop.
    EXPECT_EQ(platform.live_windows(), std::vector<std::string>{"main"});
    platform.close_window("main");
  });
  EXPECT_EQ(application->run(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"main close requested", "main close requested",
                                            "main destroyed"}));
}

}  // namespace
}  // namespace quarvex::runtime
