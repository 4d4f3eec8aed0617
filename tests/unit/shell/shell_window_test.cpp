/*
 * Opens shell windows on an in-memory platform and checks the calls they make, the state they
 * report and the events they raise. The harness passes a configuration and a context to the
 * window; the tests then act as the user, the system or the web engine through the native window,
 * the page and the platform. Reactions to the engine's callbacks can be posted as tasks, so such
 * tests run the pending tasks before they check. After its destruction the window itself is gone,
 * but the platform's record of it can still be read.
 */
#include "shell/shell_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/url/url_view.hpp>

#include "access/context.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_webview.h"
#include "window/navigation_rule.h"

namespace quarvex::shell {
namespace {

using platform::headless::HeadlessOptions;
using platform::headless::HeadlessPlatform;
using platform::headless::HeadlessWebView;
using platform::headless::HeadlessWindow;
using platform::headless::WindowRecord;

// Gives each test its own copy of the first configured window, which it may change freely. It has
// to be a copy, since the context it is read from is a temporary.
app::WindowConfig main_entry() { return access::build_context().config.app.windows.front(); }

// The work area is 40 pixels lower than the monitor, as with a task bar. Only the monitor placed
// at x = 0 is the primary one.
window::Monitor monitor_at(int32_t x, double scale) {
  return window::Monitor{.name = std::nullopt,
                         .bounds = {{x, 0}, {2880, 1620}},
                         .work_area = {{x, 0}, {2880, 1580}},
                         .scale_factor = scale,
                         .primary = x == 0};
}

// One window on the in-memory desktop, with every event it raises kept in order. Like the
// application, it lets go of the window once the window reports that it was destroyed.
class Harness {
 public:
  // The navigation handler is optional; most tests leave it empty, and navigations are then
  // allowed.
  explicit Harness(HeadlessOptions options = {}, window::NavigationHandler navigation = {})
      : platform_(options), navigation_(std::move(navigation)) {}

  util::Status open(const app::WindowConfig& config = main_entry()) {
    auto opened = ShellWindow::open(config, context());
    if (!opened) return opened.error();
    // The window is stored only once its creation has finished. Events raised during the creation
    // reach on_event while window_ is still null.
    window_ = std::move(opened).value();
    return util::success();
  }

  HeadlessPlatform& platform() { return platform_; }
  ShellWindow* window() { return window_.get(); }
  // Looks the window up by its label and dereferences the result, so it needs a window that is
  // still alive. The same holds for page(), which also needs a web view. Use record() after a
  // failure or a destruction.
  HeadlessWindow& native() { return *platform_.window("main"); }
  HeadlessWebView& page() { return *native().webview(); }
  const WindowRecord& record() const { return platform_.latest_window(); }
  std::optional<window::PhysicalSize> webview_bounds() { return record().webview->bounds; }

  // Picks the events of one kind out of the shared list and keeps the order in which they were
  // raised.
  template <typename Kind>
  std::vector<Kind> events() const {
    std::vector<Kind> found;
    for (const window::WindowEventKind& kind : events_) {
      if (const auto* event = std::get_if<Kind>(&kind)) found.push_back(*event);
    }
    return found;
  }
  std::vector<window::DragDropEvent> drag_events() const { return events<window::DragDropEvent>(); }

  void hold_close_requests() { hold_close_ = true; }

 private:
  ShellWindowContext context() {
    // The callback captures this harness, and the platform is handed over as the harness's own
    // member, so the harness must stay in place for as long as its window lives.
    return ShellWindowContext{
        .platform = platform_,
        .identifier = "com.quarvex.editor",
        .icon = app::default_window_icon(),
        .engine_presence = platform_.web_engine_presence(),
        .navigation = navigation_,
        .on_event = [this](window::WindowEvent& event) { on_event(event); },
    };
  }

  void on_event(window::WindowEvent& event) {
    EXPECT_EQ(event.label, "main");
    // The request is changed inside the event itself, which is why the event arrives by non-const
    // reference: the window sees the hold when this function returns.
    if (auto* request = std::get_if<window::CloseRequested>(&event.kind); request && hold_close_) {
      request->hold();
    }
    events_.push_back(event.kind);
    // This comes last because it destroys the window that is reporting the event. The event has
    // been stored by then.
    if (std::holds_alternative<window::Destroyed>(event.kind)) window_.reset();
  }

  HeadlessPlatform platform_;
  window::NavigationRule navigation_;
  std::unique_ptr<ShellWindow> window_;
  std::vector<window::WindowEventKind> events_;
  bool hold_close_ = false;
};

TEST(ShellWindow, MainWindowIsCreatedInItsStepsAndOpensTheEditor) {
  Harness harness;
  ASSERT_TRUE(harness.open().ok());
  const WindowRecord& record = harness.record();
  // The order matters as much as the calls. Theme, icon and size are set before the window is
  // shown, so it does not change in front of the user. All nine settings and the page handlers are
  // in place before the first navigation, so they already apply to the first page. The handlers
  // that follow the window come last, when the web view has its bounds.
  const std::vector<std::string> expected_calls = {
      "create 800x600",        "set_theme light",
      "set_small_icon",        "set_client_size 800x600",
      "show activated",        "webview created",
      "webview apply setting", "webview apply setting",
      "webview apply setting", "webview apply setting",
      "webview apply setting", "webview apply setting",
      "webview apply setting", "webview apply setting",
      "webview apply setting", "webview handlers page-actions",
      "webview navigate",      "webview show",
      "webview focus",         "webview take_over_file_drops",
      "webview set_bounds",    "webview handlers window-followers",
  };
  EXPECT_EQ(record.calls, expected_calls);
  EXPECT_EQ(record.plan.title, "QUAR VEX");
  EXPECT_EQ(record.small_icon_bytes, 4096u);
  ASSERT_TRUE(record.webview);
  EXPECT_EQ(record.webview->address, "https://editor.quarvex.com/");
  EXPECT_EQ(record.webview->environment.user_data_folder,
            std::filesystem::path("/home/user/.local/share/com.quarvex.editor"));
  EXPECT_FALSE(record.webview->environment.in_private);
  EXPECT_EQ(record.webview->bounds, (window::PhysicalSize{800, 600}));
  EXPECT_TRUE(harness.window()->state().visible);
}

TEST(ShellWindow, EntrySwitchesChangeTheCreationSteps) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*adjust)(app::WindowConfig&);
    std::vector<std::string> window_calls;
  };
  const Case cases[] = {
      {"hidden and unfocused, transparent, protected",
       [](app::WindowConfig& c) {
         // A hidden window gets no show call at all, so the focus switch leaves no trace in the
         // expected list. Transparency is applied before the icon and the size, content protection
         // after them.
         c.visible = false;
         c.focus = false;
         c.transparent = true;
         c.content_protected = true;
       },
       {"create 800x600", "set_theme light", "make_transparent", "set_small_icon",
        "set_client_size 800x600", "protect_content"}},
      {"shown without activation, maximized",
       [](app::WindowConfig& c) {
         // Without focus the last step is "show inactive" in place of "show activated". The client
         // size is still set first, and maximizing comes before the window is shown.
         c.focus = false;
         c.maximized = true;
       },
       {"create 800x600", "set_theme light", "set_small_icon", "set_client_size 800x600",
        "set_maximized on", "show inactive"}},
      {"fullscreen instead of sizing",
       [](app::WindowConfig& c) {
         // Fullscreen wins over maximized: with both switched on, the list has neither a client
         // size nor a maximize step.
         c.fullscreen = true;
         c.maximized = true;
       },
       {"create 800x600", "set_theme light", "set_small_icon", "set_fullscreen on",
        "show activated"}},
  };
  for (const Case& c : cases) {
    Harness harness;
    app::WindowConfig config = main_entry();
    c.adjust(config);
    ASSERT_TRUE(harness.open(config).ok()) << c.name;
    std::vector<std::string> window_calls;
    // Only the steps before the first web view call are compared, since the switches tried here
    // act on the window itself.
    for (const std::string& call : harness.record().calls) {
      if (call.starts_with("webview")) break;
      window_calls.push_back(call);
    }
    EXPECT_EQ(window_calls, c.window_calls) << c.name;
    EXPECT_EQ(harness.window()->state().visible, config.visible) << c.name;
  }
}

TEST(ShellWindow, ClientAreaFollowsTheMonitorsScaleAndTheWebViewFollowsTheWindow) {
  Harness harness({.monitors = {monitor_at(0, 1.5), monitor_at(2880, 1.0)}});
  ASSERT_TRUE(harness.open().ok());
  // The configured 800x600 is in logical units. The window opens on the monitor with scale 1.5,
  // which gives 800 * 1.5 = 1200 by 600 * 1.5 = 900 physical pixels.
  EXPECT_EQ(harness.record().plan.placement.physical_client_size,
            (window::PhysicalSize{1200, 900}));
  EXPECT_EQ(harness.window()->state().bounds.inner.size, (window::PhysicalSize{1200, 900}));
  EXPECT_EQ(harness.webview_bounds(), (window::PhysicalSize{1200, 900}));

  // The second monitor has scale 1.0, so the same logical size is now 800x600 physical pixels. The
  // web view must follow without any pending task being run.
  harness.native().move_to_monitor(1);
  EXPECT_EQ(harness.window()->state().scale_factor, 1.0);
  EXPECT_EQ(harness.window()->state().bounds.inner.size, (window::PhysicalSize{800, 600}));
  EXPECT_EQ(harness.webview_bounds(), (window::PhysicalSize{800, 600}));
  const auto scale_changes = harness.events<window::ScaleFactorChanged>();
  ASSERT_EQ(scale_changes.size(), 1u);
  EXPECT_EQ(scale_changes[0].scale_factor, 1.0);
  EXPECT_EQ(scale_changes[0].size, (window::PhysicalSize{800, 600}));
  // The second monitor begins at x = 2880, so 2920 and 40 place the window 40 pixels inside its
  // corner in both directions.
  EXPECT_EQ(harness.events<window::Moved>().back().position, (window::PhysicalPosition{2920, 40}));
  // The web view is told of the move after it has been resized, since this is the last call
  // recorded.
  EXPECT_EQ(harness.record().calls.back(), "webview notify_parent_moved");
}

TEST(ShellWindow, MinimizingLeavesTheWebViewSizeAndMaximizingResizesItAtOnce) {
  Harness harness;
  ASSERT_TRUE(harness.open().ok());
  // A minimized window must not pass a collapsed size on to the web view. It keeps 800x600 and has
  // the right size as soon as the window is restored.
  harness.native().minimize();
  EXPECT_TRUE(harness.window()->state().minimized);
  EXPECT_EQ(harness.webview_bounds(), (window::PhysicalSize{800, 600}));

  harness.native().restore();
  EXPECT_EQ(harness.webview_bounds(), (window::PhysicalSize{800, 600}));

  harness.native().maximize();
  EXPECT_TRUE(harness.window()->state().maximized);
  // The maximized size is the work area: 1040 high, against the 1080 a fullscreen window gets on
  // the same default monitor. No pending tasks are run here, so the resize has to happen at once.
  EXPECT_EQ(harness.webview_bounds(), (window::PhysicalSize{1920, 1040}));
  EXPECT_EQ(harness.events<window::Resized>().back().size, (window::PhysicalSize{1920, 1040}));
}

TEST(ShellWindow, FocusAndSizeMoveGiveTheWebViewTheFocus) {
  Harness harness({}, {});
  app::WindowConfig config = main_entry();
  // With focus on, the creation itself would focus the web view, and the check after receive_focus
  // would prove nothing.
  config.focus = false;
  ASSERT_TRUE(harness.open(config).ok());
  EXPECT_FALSE(harness.record().webview->focused);
  harness.native().receive_focus();
  EXPECT_TRUE(harness.record().webview->focused);

  // The focus is taken away first, so that only the start of the size move can have given it back.
  harness.page().change_focus(false);
  harness.native().begin_size_move();
  EXPECT_TRUE(harness.record().webview->focused);
}

TEST(ShellWindow, ThemeFollowsTheSystemAndAChangeIsReportedOnce) {
  Harness harness({.appearance = {.prefers_dark = true}});
  ASSERT_TRUE(harness.open().ok());
  EXPECT_EQ(harness.window()->state().theme, app::Theme::kDark);
  // The color scheme is the first setting applied. The record's list is a log: a later change is
  // added at its end and the first entry stays.
  EXPECT_EQ(
      harness.record().webview->settings.front(),
      (window::WebViewSetting{window::EngineSetting::kPreferredColorScheme, app::Theme::kDark}));

  // High contrast changes here while the preference stays dark, so no theme change may be
  // reported. Only the next step, which turns dark off, raises the event.
  harness.platform().change_appearance({.prefers_dark = true, .high_contrast = true});
  harness.platform().change_appearance({.prefers_dark = false});

  const auto changes = harness.events<window::ThemeChanged>();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].theme, app::Theme::kLight);
  EXPECT_EQ(harness.window()->state().theme, app::Theme::kLight);
  const auto& record = harness.record();
  // Two light redraws stand against a single event, so a redraw of the window must not be taken
  // for a change of the reported theme.
  EXPECT_EQ(std::count(record.calls.begin(), record.calls.end(), "set_theme light redrawn"), 2);
  EXPECT_EQ(
      record.webview->settings.back(),
      (window::WebViewSetting{window::EngineSetting::kPreferredColorScheme, app::Theme::kLight}));
}

TEST(ShellWindow, ConfiguredThemeStaysThroughSystemChanges) {
  Harness harness;
  app::WindowConfig config = main_entry();
  config.theme = app::Theme::kDark;
  ASSERT_TRUE(harness.open(config).ok());
  // The system turns light while the window is configured dark. The configured theme wins, so
  // there is no event, and no redraw in the dark theme either.
  harness.platform().change_appearance({.prefers_dark = false});
  EXPECT_TRUE(harness.events<window::ThemeChanged>().empty());
  // The theme is the second call, directly after the window's creation.
  EXPECT_EQ(harness.record().calls[1], "set_theme dark");
  EXPECT_EQ(std::count(harness.record().calls.begin(), harness.record().calls.end(),
                       "set_theme dark redrawn"),
            0);
}

TEST(ShellWindow, AnEngineThatCannotStartShowsItsDialogOnceAndDiscardsTheWindow) {
  struct Case {
    window::EnginePresence presence;
    std::string content;
    std::string error;
  };
  const Case cases[] = {
      {window::EnginePresence::kRuntimeMissing, window::missing_runtime_dialog().content,
       "the web view runtime is not installed"},
      // The runtime may be there: the user is told to repair the program, not to install it.
      {window::EnginePresence::kInstallationDamaged, window::damaged_installation_dialog().content,
       "the program's installation is damaged: WebView2Loader.dll is missing or broken"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.error);
    Harness harness({.engine_presence = test.presence});
    // The failure goes two ways: the user sees a dialog, and the caller gets an error with its
    // own, more technical text.
    const util::Status opened = harness.open();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message, test.error);
    ASSERT_EQ(harness.platform().dialogs().size(), 1u);
    EXPECT_EQ(harness.platform().dialogs()[0].content, test.content);
    EXPECT_EQ(harness.platform().dialogs()[0].title, "Error");
    // The window was already on the screen when the engine's failure came up. The calls go
    // straight from showing to discarding it, with no web view step between them.
    const std::vector<std::string>& calls = harness.record().calls;
    EXPECT_EQ(calls[calls.size() - 2], "show activated");
    EXPECT_EQ(calls.back(), "discarded");
    EXPECT_TRUE(harness.platform().live_windows().empty());
  }
}

TEST(ShellWindow, WebViewFailuresFailTheCreation) {
  struct Case {
    HeadlessOptions options;
    app::WindowConfig config;
    std::string message;
  };
  app::WindowConfig bad_proxy = main_entry();
  bad_proxy.proxy_url = "ftp://proxy.test:21";
  // The first case fails in the engine when it creates the web view, the second because of a proxy
  // scheme in the configuration that is not supported. Both messages must reach the caller
  // unchanged.
  const Case cases[] = {
      {{.webview_error = "0x80070005 access denied"}, main_entry(), "0x80070005 access denied"},
      {{}, bad_proxy, "unsupported proxy scheme: ftp"},
  };
  for (const Case& c : cases) {
    Harness harness(c.options);
    const util::Status opened = harness.open(c.config);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message, c.message);
    // A failed creation may leave no half-built window behind. Unlike a missing engine, these
    // failures show no dialog and are only returned.
    EXPECT_TRUE(harness.platform().live_windows().empty());
    EXPECT_TRUE(harness.platform().dialogs().empty());
  }
}

TEST(ShellWindow, SettingsTheEngineLacksAreSkipped) {
  Harness harness({.missing_settings = {window::EngineSetting::kPinchZoom,
                                        window::EngineSetting::kSwipeNavigation}});
  ASSERT_TRUE(harness.open().ok());
  const auto& settings = harness.record().webview->settings;
  // Nine settings are applied on a complete engine; without the two missing ones seven remain. The
  // last of the nine is still there, so a missing setting does not end the sequence.
  EXPECT_EQ(settings.size(), 7u);
  EXPECT_EQ(settings.back().setting, window::EngineSetting::kNonClientRegionSupport);
  EXPECT_EQ(harness.record().webview->address, "https://editor.quarvex.com/");
}

TEST(ShellWindow, NavigationsAreAllowedUnlessTheApplicationRefusesAndNewWindowsNeverOpen) {
  Harness harness({},
                  [](const boost::urls::url_view& url) { return url.host() != "blocked.test"; });
  ASSERT_TRUE(harness.open().ok());
  EXPECT_TRUE(harness.page().start_navigation("https://elsewhere.test/"));
  EXPECT_FALSE(harness.page().start_navigation("https://blocked.test/"));

  // The true returned here does not mean that a window opens: even after the pending tasks have
  // run, the platform has created only the first one.
  EXPECT_TRUE(harness.page().request_new_window("https://elsewhere.test/popup"));
  harness.platform().run_pending_tasks();
  EXPECT_EQ(harness.platform().created_windows().size(), 1u);
  // The address is still the editor's although one navigation above was allowed, so
  // start_navigation only asks for permission and does not move the recorded page.
  EXPECT_EQ(harness.record().webview->address, "https://editor.quarvex.com/");
}

TEST(ShellWindow, PageClosingItsWindowLeavesTheWindowOpenAndEmpty) {
  Harness harness;
  ASSERT_TRUE(harness.open().ok());
  harness.page().close_window();
  harness.platform().run_pending_tasks();
  EXPECT_FALSE(harness.record().webview->open);
  EXPECT_EQ(harness.platform().live_windows(), std::vector<std::string>{"main"});
  // Without a web view the state holds no size for it, rather than a size of zero or the last one
  // known.
  EXPECT_FALSE(harness.window()->state().webview_size);

  // Resizing and closing must still work when there is no web view left to follow the window.
  harness.native().maximize();
  EXPECT_TRUE(harness.window()->state().maximized);

  harness.native().request_close();
  EXPECT_EQ(harness.events<window::Destroyed>().size(), 1u);
  EXPECT_EQ(harness.window(), nullptr);
}

TEST(ShellWindow, HeldCloseRequestKeepsTheWindow) {
  Harness harness;
  ASSERT_TRUE(harness.open().ok());
  // Holding is switched on after the window has opened. Without it, the same request would destroy
  // the window and the harness would let go of it.
  harness.hold_close_requests();
  harness.native().request_close();
  EXPECT_EQ(harness.events<window::CloseRequested>().size(), 1u);
  EXPECT_TRUE(harness.events<window::Destroyed>().empty());
  EXPECT_EQ(harness.platform().live_windows(), std::vector<std::string>{"main"});
}

TEST(ShellWindow, DestroyingTheWindowClosesTheWebView) {
  Harness harness;
  ASSERT_TRUE(harness.open().ok());
  harness.native().request_close();
  const WindowRecord& record = harness.record();
  // The window is destroyed first and its web view is closed after it. The harness has released
  // the window by now, so the order is read from the platform's record.
  EXPECT_EQ(record.calls[record.calls.size() - 2], "destroy");
  EXPECT_EQ(record.calls.back(), "webview closed");
  EXPECT_EQ(harness.events<window::Destroyed>().size(), 1u);
}

TEST(ShellWindow, FullscreenElementTakesTheWindowFullscreenAndBack) {
  struct Case {
    const char* name;
    bool maximized;
  };
  for (const Case& c : {Case{"from a normal window", false}, Case{"from a maximized one", true}}) {
    Harness harness;
    ASSERT_TRUE(harness.open().ok());
    if (c.maximized) harness.native().maximize();
    // Taken after the optional maximizing, so leaving fullscreen must bring a maximized window
    // back to its maximized bounds and not to 800x600.
    const window::WindowBounds before = harness.window()->state().bounds;

    harness.page().show_fullscreen_element(true);
    EXPECT_FALSE(harness.native().fullscreen()) << "posted, not done inside the engine's callback";
    harness.platform().run_pending_tasks();
    EXPECT_TRUE(harness.native().fullscreen()) << c.name;
    EXPECT_TRUE(harness.window()->state().fullscreen) << c.name;
    // Fullscreen covers the whole monitor, 1080 high, including the 40 pixels that the work area
    // leaves out.
    EXPECT_EQ(harness.webview_bounds(), (window::PhysicalSize{1920, 1080})) << c.name;

    harness.page().show_fullscreen_element(false);
    harness.platform().run_pending_tasks();
    EXPECT_FALSE(harness.native().fullscreen()) << c.name;
    EXPECT_FALSE(harness.window()->state().fullscreen) << c.name;
    EXPECT_EQ(harness.window()->state().maximized, c.maximized) << c.name;
    EXPECT_EQ(harness.window()->state().bounds, before) << c.name;
    EXPECT_EQ(harness.webview_bounds(), before.inner.size) << c.name;
  }
}

TEST(ShellWindow, WebViewFocusIsReportedAsTheWindowsFocus) {
  Harness harness;
  ASSERT_TRUE(harness.open().ok());
  harness.page().change_focus(true);
  // Repeating the same focus state is no change: the page reports three times in this test, but
  // only two events are raised.
  harness.page().change_focus(true);
  harness.platform().run_pending_tasks();
  EXPECT_TRUE(harness.window()->state().focused);
  harness.page().change_focus(false);
  harness.platform().run_pending_tasks();
  EXPECT_FALSE(harness.window()->state().focused);

  const auto changes = harness.events<window::FocusChanged>();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[0].focused);
  EXPECT_FALSE(changes[1].focused);
}

TEST(ShellWindow, DraggedFilesBecomeEventsAndTextDragsNone) {
  Harness harness;
  ASSERT_TRUE(harness.open().ok());
  HeadlessWebView& page = harness.page();
  const window::DragData files{std::vector<std::string>{"/src/a.js", "/src/b.py", "/notes.txt"}};
  // A drag without a file list stands for dragged text.
  const window::DragData text{std::nullopt};

  // Refusing the text on entering must also silence the leave that follows, so neither of these
  // two calls adds an event.
  EXPECT_EQ(page.drag_enter(text, {5, 5}), window::DropEffect::kNone);
  page.drag_leave();
  EXPECT_EQ(page.drag_enter(files, {10, 10}), window::DropEffect::kCopy);
  EXPECT_EQ(page.drag_over({20, 15}), window::DropEffect::kCopy);
  EXPECT_EQ(page.drag_over({30, 20}), window::DropEffect::kCopy);
  EXPECT_EQ(page.drop(files, {30, 20}), window::DropEffect::kCopy);
  // This comes after an accepted file drop to show that nothing is carried over from it: the text
  // is refused again on entering and on dropping.
  EXPECT_EQ(page.drag_enter(text, {5, 5}), window::DropEffect::kNone);
  EXPECT_EQ(page.drop(text, {5, 5}), window::DropEffect::kNone);
  // The drop effect is returned to the engine at once, but the events are looked at only after the
  // pending tasks have run.
  harness.platform().run_pending_tasks();

  const auto events = harness.drag_events();
  // One entry, two moves and one drop of the files. The two text drags add nothing.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(std::get<window::DragEntered>(events[0]).paths, *files.files);
  EXPECT_EQ(std::get<window::DragMoved>(events[1]).position, (window::PhysicalPoint{20, 15}));
  EXPECT_EQ(std::get<window::DragMoved>(events[2]).position, (window::PhysicalPoint{30, 20}));
  EXPECT_EQ(std::get<window::Dropped>(events[3]).paths, *files.files);
}

TEST(ShellWindow, WithoutDragAndDropThePageKeepsFileDrops) {
  Harness harness;
  app::WindowConfig config = main_entry();
  config.drag_drop_enabled = false;
  ASSERT_TRUE(harness.open(config).ok());
  const auto& calls = harness.record().calls;
  // With the default configuration this call is part of the creation. Leaving it out is what keeps
  // file drops with the page.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "webview take_over_file_drops"), 0);
}

TEST(ShellWindow, ApplicationPathOpensTheLocalOriginOfThePlatform) {
  Harness harness({.page_platform = bridge::PagePlatform::kWindows});
  app::WindowConfig config = main_entry();
  config.url = app::AppPath{"index.html"};
  ASSERT_TRUE(harness.open(config).ok());
  // An application path is not a full address: it is joined to the local origin, whose form
  // depends on the page platform chosen above.
  EXPECT_EQ(harness.record().webview->address, "http://quarvex.localhost/index.html");
}

TEST(ShellWindow, ToggleMaximizeOnlyForResizableWindows) {
  for (bool resizable : {true, false}) {
    Harness harness;
    app::WindowConfig config = main_entry();
    config.resizable = resizable;
    ASSERT_TRUE(harness.open(config).ok());
    // A fixed-size window ignores both calls, so it is not maximized after either. A resizable one
    // is maximized by the first and restored by the second.
    harness.window()->toggle_maximize();
    EXPECT_EQ(harness.window()->state().maximized, resizable);
    harness.window()->toggle_maximize();
    EXPECT_FALSE(harness.window()->state().maximized);
  }
}

}  // namespace
}  // namespace quarvex::shell
