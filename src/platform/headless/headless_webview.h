#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "bridge/page_bridge.h"
#include "platform/headless/records.h"
#include "port/platform.h"

namespace quarvex::platform::headless {

class HeadlessWindow;
class HeadlessBridgeTarget;

// A web view of the in-memory desktop. A test acts as its page; the observer hears only of events
// whose handlers the core has installed, and of file drags only once the shell has taken them
// over.
class HeadlessWebView : public port::NativeWebView {
 public:
  HeadlessWebView(HeadlessWindow& window, port::WebViewObserver& observer,
                  std::set<window::EngineSetting> missing_settings,
                  const port::BridgeAttacher& attach_bridge);
  ~HeadlessWebView() override;

  util::Status apply(const window::WebViewSetting& setting) override;
  util::Status install_handlers(port::HandlerGroup group) override;
  util::Status navigate(const std::string& address) override;
  util::Status show() override;
  void focus() override;
  util::Status take_over_file_drops() override;
  void set_bounds(window::PhysicalSize size) override;
  void notify_parent_moved() override;

  // What a page, or the user inside it, does.
  void close_window();
  void load(window::PageLoad::Stage stage, std::string_view url);
  // Whether the navigation goes ahead.
  bool start_navigation(std::string_view url);
  // Whether the request was handled, so that the engine opens nothing itself.
  bool request_new_window(std::string_view url);
  void show_fullscreen_element(bool shown);
  void change_focus(bool focused);
  window::DropEffect drag_enter(const window::DragData& data, window::PhysicalPoint position);
  window::DropEffect drag_over(window::PhysicalPoint position);
  void drag_leave();
  window::DropEffect drop(const window::DragData& data, window::PhysicalPoint position);
  // A request of the page to the `ipc` protocol, and a message over the engine's channel; both
  // are lost on a web view without a bridge.
  void fetch_ipc(access::HttpRequest request, bridge::HttpResponder respond);
  void post_message(std::string_view message, std::string_view document_address);
  // A navigation committed: another document replaces the page's.
  void replace_document();

 private:
  WebViewRecord& record();
  void log(std::string call);

  HeadlessWindow& window_;
  port::WebViewObserver& observer_;
  std::set<window::EngineSetting> missing_settings_;
  std::set<port::HandlerGroup> handlers_;
  bool drops_taken_ = false;
  std::shared_ptr<HeadlessBridgeTarget> bridge_target_;
  std::optional<bridge::WebViewBridge> bridge_;
};

}  // namespace quarvex::platform::headless
