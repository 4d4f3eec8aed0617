/*
 * Runs one engine web view in a host window that outlasts the engine. What the core asks is mostly
 * recorded in members first and then, if controller_ is set, passed to the engine by a second
 * method such as navigate_engine or install_group. When the browser process exits, a task posted
 * to the loop releases the old engine, starts another, attaches it and replays those records
 * through the same second methods. Events travel the other way: handlers held in registrations_
 * call report, which runs the observer under the loop's guard. A null controller_ therefore means
 * "record only".
 */
#include "platform/win32/webview2_webview.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/win32/com_text.h"
#include "platform/win32/webview2_settings.h"
#include "platform/win32/wide_text.h"
#include "util/fatal.h"

namespace quarvex::platform::win32 {
namespace {

using window::PageLoad;

constexpr char kBrowserExitedAgain[] =
    "the web engine's browser process exited again soon after the web view was created again";
constexpr char kNotCreatedAgain[] =
    "the web view could not be created again after the web engine's browser process exited: ";

}  // namespace

util::Result<std::unique_ptr<port::NativeWebView>> WebView2WebView::create(
    Win32NativeWindow& window, std::unique_ptr<WebViewHost> host, EngineStart started,
    const port::WebViewRequest& request, port::WebViewObserver& observer) {
  std::unique_ptr<WebView2WebView> created(
      new WebView2WebView(window, std::move(host), request, observer));
  // On failure the unique_ptr deletes the half-built web view, and its destructor closes whatever
  // was attached. The window is told to follow only a web view whose engine is complete.
  if (util::Status attached = created->attach_engine(std::move(started)); !attached) {
    return attached.error();
  }
  window.follow_moves_with(created.get());
  return std::unique_ptr<port::NativeWebView>(std::move(created));
}

// The request is copied, since a restart reads it long after create has returned. The window and
// the observer are held by reference and must outlive this object.
WebView2WebView::WebView2WebView(Win32NativeWindow& window, std::unique_ptr<WebViewHost> host,
                                 const port::WebViewRequest& request,
                                 port::WebViewObserver& observer)
    : window_(window), host_(std::move(host)), request_(request), observer_(observer) {}

WebView2WebView::~WebView2WebView() {
  // The window holds plain pointers to the observer and to this object, so both are withdrawn
  // before anything they lead to is taken apart.
  window_.route_file_drops_to(nullptr);
  window_.follow_moves_with(nullptr);
  release_engine();
  host_.reset();
}

// Expects no engine to be attached: either a new object or one that release_engine has emptied. It
// serves the first start and a restart alike.
util::Status WebView2WebView::attach_engine(EngineStart started) {
  // Stored before any step that can fail, so that release_engine can still close the controller
  // after an error.
  controller_ = std::move(started.controller);
  if (util::Status got = check(controller_->get_CoreWebView2(webview_.GetAddressOf())); !got) {
    return got;
  }
  dropped_requests_ = std::make_shared<DroppedRequests>();
  auto page_bridge =
      WebView2PageBridge::install(webview_, std::move(started.environment), dropped_requests_,
                                  window_.loop(), request_, window_.label());
  if (!page_bridge) return page_bridge.error();
  page_bridge_ = std::move(page_bridge).value();
  // Needed for each engine, because release_engine clears the registrations, this watch among
  // them.
  return watch_browser_process();
}

// Handlers and the bridge go while the engine's objects still exist, and the controller is closed
// before its last reference is dropped. A second call finds only empty members and does nothing,
// as when the destructor runs after a restart has already released the engine.
void WebView2WebView::release_engine() {
  drop_targets_.reset();
  registrations_.clear();
  page_bridge_.reset();
  if (controller_) controller_->Close();
  webview_.Reset();
  controller_.Reset();
  dropped_requests_.reset();
}

// Microsoft's guidance for a browser process that exits: create the web view again. Not inside
// the engine's callback, where no nested loop may run.
util::Status WebView2WebView::watch_browser_process() {
  return registrations_.listen(
      webview_.Get(), &ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed,
      IID_ICoreWebView2ProcessFailedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* failure) {
        // Only the loss of the whole browser process is handled here; other failure kinds, such as
        // a renderer's exit, pass through without action.
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        if (SUCCEEDED(failure->get_ProcessFailedKind(&kind)) &&
            kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
          on_browser_exited();
        }
        return S_OK;
      });
}

void WebView2WebView::on_browser_exited() {
  // A steady clock keeps the time between two exits right even if the system time is changed.
  if (!browser_restarts_.allows_reload(std::chrono::steady_clock::now())) {
    window_.loop().guard([] { util::fatal(kBrowserExitedAgain); });
    return;
  }
  window_.loop().post([self = std::weak_ptr(self_)] {
    if (auto alive = self.lock()) (*alive)->restart_engine();
  });
}

// The core may call this web view while the engine starts (the loop dispatches meanwhile): it
// records what it asks, and the replay gives it to the new engine.
void WebView2WebView::restart_engine() {
  // This leaves controller_ null, which is what makes apply, navigate, show and the others only
  // record until attach_engine sets it again.
  release_engine();
  // Copies: the core may delete this web view while the engine starts.
  const std::weak_ptr<WebView2WebView*> self = self_;
  const window::EngineEnvironment environment = request_.environment;
  auto started = start_engine(environment, host_->handle());
  if (self.expired()) {
    if (started) started.value().controller->Close();
    return;
  }
  if (!started) util::fatal(kNotCreatedAgain + started.error().message);
  util::Status restarted = attach_engine(std::move(started).value());
  // One status covers both steps: replay runs only on an attached engine, and a failure in either
  // ends in the same fatal report with its message appended.
  if (restarted) restarted = replay();
  if (!restarted) util::fatal(kNotCreatedAgain + restarted.error().message);
}

// Settings and handlers come before the navigation, so the page loads under the right settings and
// its events are reported. The first failure stops the replay.
util::Status WebView2WebView::replay() {
  for (const window::WebViewSetting& setting : settings_) {
    if (util::Status applied = apply_setting(webview_.Get(), controller_.Get(), setting);
        !applied) {
      return applied;
    }
  }
  for (port::HandlerGroup group : handler_groups_) {
    if (util::Status installed = install_group(group); !installed) return installed;
  }
  if (takes_file_drops_) {
    // Only the engine's half is repeated; the window's own routing to the observer was not undone
    // by the restart.
    if (util::Status taken = take_over_engine_drops(); !taken) return taken;
  }
  if (bounds_) set_engine_bounds(*bounds_);
  if (address_) {
    if (util::Status navigated = navigate_engine(*address_); !navigated) return navigated;
  }
  return shown_ ? show_engine() : util::success();
}

// A setting given again replaces its earlier value.
util::Status WebView2WebView::apply(const window::WebViewSetting& setting) {
  // Erasing and appending keeps one entry per setting, in order of last use: user agent A, dev
  // tools on, user agent B leaves dev tools on, then user agent B.
  std::erase_if(settings_, [&](const window::WebViewSetting& kept) {
    return kept.setting == setting.setting;
  });
  settings_.push_back(setting);
  if (!controller_) return util::success();
  return apply_setting(webview_.Get(), controller_.Get(), setting);
}

// Give each group once: every call adds the group's handlers again, and a replay repeats the calls
// in their order.
util::Status WebView2WebView::install_handlers(port::HandlerGroup group) {
  handler_groups_.push_back(group);
  return controller_ ? install_group(group) : util::success();
}

// Any group other than kPageActions gets the focus and fullscreen handlers.
util::Status WebView2WebView::install_group(port::HandlerGroup group) {
  return group == port::HandlerGroup::kPageActions ? install_page_actions()
                                                   : install_window_followers();
}

// A page that closes its window takes only the web view with it: the window stays, empty. The
// core deletes the web view later, outside the engine's callback, and the deletion closes the
// controller before the host window and the engine's windows in it go.
util::Status WebView2WebView::install_page_actions() {
  if (util::Status listened = registrations_.listen(
          webview_.Get(), &ICoreWebView2::add_WindowCloseRequested,
          &ICoreWebView2::remove_WindowCloseRequested,
          IID_ICoreWebView2WindowCloseRequestedEventHandler,
          [this](ICoreWebView2*, IUnknown*) {
            report([](port::WebViewObserver& observer) { observer.on_page_close_requested(); });
            return S_OK;
          });
      !listened) {
    return listened;
  }
  if (util::Status listened = registrations_.listen(
          webview_.Get(), &ICoreWebView2::add_ContentLoading, &ICoreWebView2::remove_ContentLoading,
          IID_ICoreWebView2ContentLoadingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            const std::string url = current_address();
            // Keeps the replay address at the page being shown, not the one first asked for: after
            // navigate(A) and a followed link to B, a restart opens B. An unreadable address is
            // still reported as empty, but does not overwrite the last known one.
            if (!url.empty()) address_ = url;
            report([&](port::WebViewObserver& observer) {
              observer.on_page_load(PageLoad::Stage::kStarted, url);
            });
            return S_OK;
          });
      !listened) {
    return listened;
  }
  if (util::Status listened =
          registrations_.listen(webview_.Get(), &ICoreWebView2::add_NavigationCompleted,
                                &ICoreWebView2::remove_NavigationCompleted,
                                IID_ICoreWebView2NavigationCompletedEventHandler,
                                [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                                  const std::string url = current_address();
                                  report([&](port::WebViewObserver& observer) {
                                    // kFinished says that loading has ended, not that it
                                    // succeeded: the event also comes for a navigation that
                                    // failed, and its arguments are not examined.
                                    observer.on_page_load(PageLoad::Stage::kFinished, url);
                                  });
                                  return S_OK;
                                });
      !listened) {
    return listened;
  }
  return install_navigation_handlers();
}

util::Status WebView2WebView::install_navigation_handlers() {
  if (util::Status listened = registrations_.listen(
          webview_.Get(), &ICoreWebView2::add_NavigationStarting,
          &ICoreWebView2::remove_NavigationStarting,
          IID_ICoreWebView2NavigationStartingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* navigation) {
            LPWSTR uri = nullptr;
            if (FAILED(navigation->get_Uri(&uri))) return S_OK;
            const std::string url = take_com_string(uri);
            bool allowed = true;
            // The observer must answer before this handler returns. No deferral is taken, so the
            // engine acts on Cancel as soon as the handler is done, and the lambda writes to a
            // local of this frame.
            report([&](port::WebViewObserver& observer) {
              allowed = observer.on_navigation_starting(url);
            });
            if (!allowed) navigation->put_Cancel(TRUE);
            return S_OK;
          });
      !listened) {
    return listened;
  }
  return registrations_.listen(
      webview_.Get(), &ICoreWebView2::add_NewWindowRequested,
      &ICoreWebView2::remove_NewWindowRequested, IID_ICoreWebView2NewWindowRequestedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* request) {
        // Unhandled, the engine would open a window of its own: handled before anything can fail.
        if (FAILED(request->put_Handled(TRUE))) return S_OK;
        // From here on an early return leaves the request marked as handled, so no window opens.
        LPWSTR uri = nullptr;
        if (FAILED(request->get_Uri(&uri))) return S_OK;
        const std::string url = take_com_string(uri);
        bool handled = true;
        report([&](port::WebViewObserver& observer) {
          handled = observer.on_new_window_requested(url);
        });
        // Only an observer that declines the request gives it back, and the engine then opens its
        // own window.
        if (!handled) request->put_Handled(FALSE);
        return S_OK;
      });
}

util::Status WebView2WebView::install_window_followers() {
  // Builds both focus handlers from one body. The inner lambda copies focused, because it lives on
  // in the registration after this function has returned; its this pointer holds until
  // release_engine clears the registrations.
  const auto focus_reporter = [this](bool focused) {
    return [this, focused](ICoreWebView2Controller*, IUnknown*) {
      report([focused](port::WebViewObserver& observer) {
        observer.on_webview_focus_changed(focused);
      });
      return S_OK;
    };
  };
  if (util::Status listened =
          registrations_.listen(controller_.Get(), &ICoreWebView2Controller::add_GotFocus,
                                &ICoreWebView2Controller::remove_GotFocus,
                                IID_ICoreWebView2FocusChangedEventHandler, focus_reporter(true));
      !listened) {
    return listened;
  }
  if (util::Status listened =
          registrations_.listen(controller_.Get(), &ICoreWebView2Controller::add_LostFocus,
                                &ICoreWebView2Controller::remove_LostFocus,
                                IID_ICoreWebView2FocusChangedEventHandler, focus_reporter(false));
      !listened) {
    return listened;
  }
  // The event says only that the state changed, so the handler asks for the current one and
  // reports entering and leaving fullscreen alike.
  return registrations_.listen(webview_.Get(), &ICoreWebView2::add_ContainsFullScreenElementChanged,
                               &ICoreWebView2::remove_ContainsFullScreenElementChanged,
                               IID_ICoreWebView2ContainsFullScreenElementChangedEventHandler,
                               [this](ICoreWebView2* sender, IUnknown*) {
                                 BOOL contains = FALSE;
                                 if (FAILED(sender->get_ContainsFullScreenElement(&contains)))
                                   return S_OK;
                                 report([&](port::WebViewObserver& observer) {
                                   observer.on_fullscreen_element_changed(contains != FALSE);
                                 });
                                 return S_OK;
                               });
}

util::Status WebView2WebView::navigate(const std::string& address) {
  // Recorded before the engine is asked, so an address given while no engine is attached is opened
  // by the replay.
  address_ = address;
  return controller_ ? navigate_engine(address) : util::success();
}

util::Status WebView2WebView::navigate_engine(const std::string& address) {
  // Success means only that the engine accepted the address. Loading goes on afterwards, and its
  // outcome arrives through the navigation handlers.
  return check(webview_->Navigate(to_wide(address).c_str()));
}

util::Status WebView2WebView::show() {
  // Nothing sets this back, so once shown, the web view is shown again after every restart.
  shown_ = true;
  return controller_ ? show_engine() : util::success();
}

util::Status WebView2WebView::show_engine() {
  // The controller's visibility and the host window's are separate states, and the page appears
  // only when both are on.
  if (util::Status shown = check(controller_->put_IsVisible(TRUE)); !shown) return shown;
  if (host_) ShowWindow(host_->handle(), SW_SHOW);
  return util::success();
}

void WebView2WebView::focus() {
  // Focus is not recorded: a request made while no engine is attached is dropped, and a replay
  // does not move the focus.
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

util::Status WebView2WebView::take_over_file_drops() {
  takes_file_drops_ = true;
  window_.route_file_drops_to(&observer_);
  return controller_ ? take_over_engine_drops() : util::success();
}

util::Status WebView2WebView::take_over_engine_drops() {
  // An engine without this interface skips the switch but still gets the drop targets below.
  if (auto controller4 =
          query<ICoreWebView2Controller4>(controller_.Get(), IID_ICoreWebView2Controller4)) {
    if (util::Status put = check(controller4->put_AllowExternalDrop(FALSE)); !put) return put;
  }
  // The old targets must be gone before new ones are made on the same host window; assignment
  // alone would construct the new ones first.
  drop_targets_.reset();
  if (host_) {
    drop_targets_ = std::make_unique<EngineDropTargets>(host_->handle(), window_.loop(), observer_);
  }
  return util::success();
}

void WebView2WebView::set_bounds(window::PhysicalSize size) {
  bounds_ = size;
  if (controller_) set_engine_bounds(size);
}

void WebView2WebView::set_engine_bounds(window::PhysicalSize size) {
  // RECT holds edges, not a size, but with the origin at zero they are equal: 800 by 600 gives {0,
  // 0, 800, 600}. The host window gets the same size at its parent's origin, so the engine's area
  // fills it exactly.
  const auto width = static_cast<LONG>(size.width);
  const auto height = static_cast<LONG>(size.height);
  controller_->put_Bounds(RECT{0, 0, width, height});
  if (host_) {
    // The asynchronous flag keeps this thread from waiting if another thread owns the host window.
    // Focus and stacking order stay as they are.
    SetWindowPos(host_->handle(), nullptr, 0, 0, width, height,
                 SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

void WebView2WebView::notify_parent_moved() {
  // The engine cannot see its top-level window move by itself, and it needs the new position to
  // place dialogs and for accessibility.
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebView2WebView::report(const std::function<void(port::WebViewObserver&)>& call) {
  // The lambda reaches the observer through this local reference, so it reads no member of the web
  // view while the callback runs.
  port::WebViewObserver& observer = observer_;
  window_.loop().guard([&] { call(observer); });
}

// Called only from engine handlers, when webview_ is set. An empty result means that the engine
// could not give the address.
std::string WebView2WebView::current_address() const {
  LPWSTR source = nullptr;
  if (FAILED(webview_->get_Source(&source))) return {};
  return take_com_string(source);
}

}  // namespace quarvex::platform::win32
