/*
 * Imitates a browser view by writing each request of the core into the window's WebViewRecord and
 * log, and by turning calls made in the role of user or page into observer or bridge calls. Events
 * reach the observer only after install_handlers() was called for their group, and drags only
 * after take_over_file_drops(). The bridge reaches the view through a shared target that may
 * outlive it, so the destructor must cut that target off from the record. The record belongs to
 * the window, not to the view.
 */
#include "platform/headless/headless_webview.h"

#include "platform/headless/headless_window.h"

namespace quarvex::platform::headless {

// The bridge's hold on a headless web view; it outlives the web view, which cuts it loose.
class HeadlessBridgeTarget : public bridge::WebViewTarget {
 public:
  HeadlessBridgeTarget(std::string label, WebViewRecord* record)
      : label_(std::move(label)), record_(record) {}

  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return label_; }
  bool is_alive() const override { return record_ != nullptr; }
  // The script is recorded even when it is set to throw, but not once the view is gone. The
  // completion runs before this call returns, with false in both of those cases.
  void evaluate_script(const std::string& script, bridge::ScriptCompletion on_done) override {
    const bool evaluated = record_ != nullptr && !record_->scripts_throw;
    if (record_ != nullptr) record_->evaluated_scripts.push_back(script);
    if (on_done) on_done(evaluated);
  }
  void forget_webview() { record_ = nullptr; }

 private:
  std::string label_;
  // Borrowed from the window's record; null once the web view is gone.
  WebViewRecord* record_;
};

HeadlessWebView::HeadlessWebView(HeadlessWindow& window, port::WebViewObserver& observer,
                                 std::set<window::EngineSetting> missing_settings,
                                 const port::BridgeAttacher& attach_bridge)
    : window_(window), observer_(observer), missing_settings_(std::move(missing_settings)) {
  window_.webview_ = this;
  if (!attach_bridge) return;
  // The target exists before the bridge is attached because the attacher receives it. It gets the
  // record's address, which create_webview() has already filled in.
  bridge_target_ = std::make_shared<HeadlessBridgeTarget>(window_.label(), &record());
  bridge_.emplace(attach_bridge(bridge_target_));
  record().page_scripts = bridge_->initialization_scripts;
  // Goes last, after the initialization scripts; the record keeps that order.
  record().page_scripts.push_back(bridge_->ipc_global_script);
}

HeadlessWebView::~HeadlessWebView() {
  // The target is cut off first, so a script sent while the bridge handles document_gone() finds a
  // dead view and completes with false.
  if (bridge_target_) bridge_target_->forget_webview();
  if (bridge_) bridge_->document_gone();
  log("closed");
  record().open = false;
  // Comes last: the log and the record above are both reached through the window.
  window_.webview_ = nullptr;
}

// Valid only while the window's record holds a web view entry, which create_webview() makes before
// the constructor runs.
WebViewRecord& HeadlessWebView::record() { return *window_.record_->webview; }

void HeadlessWebView::log(std::string call) { window_.log("webview " + std::move(call)); }

util::Status HeadlessWebView::apply(const window::WebViewSetting& setting) {
  // A setting the engine lacks is no error: it is logged as skipped, left out of the record and
  // reported as success.
  if (missing_settings_.contains(setting.setting)) {
    log("skip setting");
    return util::success();
  }
  log("apply setting");
  record().settings.push_back(setting);
  return util::success();
}

util::Status HeadlessWebView::install_handlers(port::HandlerGroup group) {
  log(group == port::HandlerGroup::kPageActions ? "handlers page-actions"
                                                : "handlers window-followers");
  handlers_.insert(group);
  return util::success();
}

util::Status HeadlessWebView::navigate(const std::string& address) {
  log("navigate");
  record().address = address;
  return util::success();
}

util::Status HeadlessWebView::show() {
  log("show");
  return util::success();
}

void HeadlessWebView::focus() {
  log("focus");
  record().focused = true;
}

util::Status HeadlessWebView::take_over_file_drops() {
  log("take_over_file_drops");
  drops_taken_ = true;
  return util::success();
}

void HeadlessWebView::set_bounds(window::PhysicalSize size) {
  log("set_bounds");
  record().bounds = size;
}

void HeadlessWebView::notify_parent_moved() { log("notify_parent_moved"); }

void HeadlessWebView::close_window() {
  // Without the page-actions handlers the request goes nowhere, as nobody listens for it yet.
  if (handlers_.contains(port::HandlerGroup::kPageActions)) observer_.on_page_close_requested();
}

void HeadlessWebView::load(window::PageLoad::Stage stage, std::string_view url) {
  if (handlers_.contains(port::HandlerGroup::kPageActions)) observer_.on_page_load(stage, url);
}

bool HeadlessWebView::start_navigation(std::string_view url) {
  // With no handlers the navigation goes ahead, since nobody is there to refuse it; otherwise the
  // observer decides.
  return !handlers_.contains(port::HandlerGroup::kPageActions) ||
         observer_.on_navigation_starting(url);
}

bool HeadlessWebView::request_new_window(std::string_view url) {
  // The opposite default to start_navigation(): with no handlers the answer is false.
  return handlers_.contains(port::HandlerGroup::kPageActions) &&
         observer_.on_new_window_requested(url);
}

void HeadlessWebView::show_fullscreen_element(bool shown) {
  if (handlers_.contains(port::HandlerGroup::kWindowFollowers)) {
    observer_.on_fullscreen_element_changed(shown);
  }
}

void HeadlessWebView::change_focus(bool focused) {
  // The record follows the focus even when no handler is installed to pass it on.
  record().focused = focused;
  if (handlers_.contains(port::HandlerGroup::kWindowFollowers))
    observer_.on_webview_focus_changed(focused);
}

window::DropEffect HeadlessWebView::drag_enter(const window::DragData& data,
                                               window::PhysicalPoint position) {
  // Until drops are taken over, the observer hears nothing of a drag and the effect is none.
  return drops_taken_ ? observer_.on_drag_entered(data, position) : window::DropEffect::kNone;
}

window::DropEffect HeadlessWebView::drag_over(window::PhysicalPoint position) {
  return drops_taken_ ? observer_.on_drag_over(position) : window::DropEffect::kNone;
}

void HeadlessWebView::drag_leave() {
  if (drops_taken_) observer_.on_drag_left();
}

window::DropEffect HeadlessWebView::drop(const window::DragData& data,
                                         window::PhysicalPoint position) {
  return drops_taken_ ? observer_.on_dropped(data, position) : window::DropEffect::kNone;
}

void HeadlessWebView::fetch_ipc(access::HttpRequest request, bridge::HttpResponder respond) {
  // Both are moved on, so the bridge answers the request. With no bridge attached the request is
  // dropped and the responder is not called.
  if (bridge_) bridge_->ipc.handle(std::move(request), std::move(respond));
}

void HeadlessWebView::post_message(std::string_view message, std::string_view document_address) {
  if (bridge_) bridge_->post_message.handle(message, document_address);
}

void HeadlessWebView::replace_document() {
  log("document replaced");
  // Unlike in the destructor, the target keeps its record, so scripts can still be evaluated for
  // the document that follows.
  if (bridge_) bridge_->document_gone();
}

}  // namespace quarvex::platform::headless
