#include "platform/win32/webview2_webview.h"

#include "platform/win32/com_text.h"
#include "platform/win32/webview2_settings.h"
#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {
namespace {

using window::PageLoad;

}  // namespace

util::Result<std::unique_ptr<port::NativeWebView>> WebView2WebView::create(
    Win32NativeWindow& window, std::unique_ptr<WebViewHost> host, EngineStart started,
    const port::WebViewRequest& request, port::WebViewObserver& observer) {
  ComPtr<ICoreWebView2> webview;
  if (util::Status got = check(started.controller->get_CoreWebView2(webview.GetAddressOf()));
      !got) {
    return got.error();
  }
  std::unique_ptr<WebView2WebView> created(new WebView2WebView(
      window, std::move(host), std::move(started.controller), webview, observer));
  auto page_bridge = WebView2PageBridge::install(std::move(webview), std::move(started.environment),
                                                 created->dropped_requests_, window.loop(), request,
                                                 window.label());
  if (!page_bridge) return page_bridge.error();
  created->page_bridge_ = std::move(page_bridge).value();
  window.follow_moves_with(created.get());
  return std::unique_ptr<port::NativeWebView>(std::move(created));
}

WebView2WebView::WebView2WebView(Win32NativeWindow& window, std::unique_ptr<WebViewHost> host,
                                 ComPtr<ICoreWebView2Controller> controller,
                                 ComPtr<ICoreWebView2> webview, port::WebViewObserver& observer)
    : window_(window),
      host_(std::move(host)),
      controller_(std::move(controller)),
      webview_(std::move(webview)),
      observer_(observer) {}

WebView2WebView::~WebView2WebView() {
  window_.route_file_drops_to(nullptr);
  window_.follow_moves_with(nullptr);
  drop_targets_.reset();
  registrations_.clear();
  page_bridge_.reset();
  controller_->Close();
  dropped_requests_.reset();
  host_.reset();
}

util::Status WebView2WebView::apply(const window::WebViewSetting& setting) {
  return apply_setting(webview_.Get(), controller_.Get(), setting);
}

util::Status WebView2WebView::install_handlers(port::HandlerGroup group) {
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
        LPWSTR uri = nullptr;
        if (FAILED(request->get_Uri(&uri))) return S_OK;
        const std::string url = take_com_string(uri);
        bool handled = true;
        report([&](port::WebViewObserver& observer) {
          handled = observer.on_new_window_requested(url);
        });
        if (!handled) request->put_Handled(FALSE);
        return S_OK;
      });
}

util::Status WebView2WebView::install_window_followers() {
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
  return check(webview_->Navigate(to_wide(address).c_str()));
}

util::Status WebView2WebView::show() {
  if (util::Status shown = check(controller_->put_IsVisible(TRUE)); !shown) return shown;
  if (host_) ShowWindow(host_->handle(), SW_SHOW);
  return util::success();
}

void WebView2WebView::focus() {
  controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

util::Status WebView2WebView::take_over_file_drops() {
  if (auto controller4 =
          query<ICoreWebView2Controller4>(controller_.Get(), IID_ICoreWebView2Controller4)) {
    if (util::Status put = check(controller4->put_AllowExternalDrop(FALSE)); !put) return put;
  }
  drop_targets_.reset();
  if (host_) {
    drop_targets_ = std::make_unique<EngineDropTargets>(host_->handle(), window_.loop(), observer_);
  }
  window_.route_file_drops_to(&observer_);
  return util::success();
}

void WebView2WebView::set_bounds(window::PhysicalSize size) {
  const auto width = static_cast<LONG>(size.width);
  const auto height = static_cast<LONG>(size.height);
  controller_->put_Bounds(RECT{0, 0, width, height});
  if (host_) {
    SetWindowPos(host_->handle(), nullptr, 0, 0, width, height,
                 SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

void WebView2WebView::notify_parent_moved() { controller_->NotifyParentWindowPositionChanged(); }

void WebView2WebView::report(const std::function<void(port::WebViewObserver&)>& call) {
  port::WebViewObserver& observer = observer_;
  window_.loop().guard([&] { call(observer); });
}

std::string WebView2WebView::current_address() const {
  LPWSTR source = nullptr;
  if (FAILED(webview_->get_Source(&source))) return {};
  return take_com_string(source);
}

}  // namespace quarvex::platform::win32
