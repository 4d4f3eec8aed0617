#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "access/invoke_key_gate.h"
#include "bridge/document_token.h"
#include "bridge/events/event_scripts.h"
#include "bridge/web_view_target.h"

namespace quarvex::bridge::testing {

// The token of the document that the tests' calls come from.
inline constexpr char kDocumentToken[] = "00112233445566778899aabbccddeeff";

// The delivery of `event` to the listeners `ids` as that document alone runs it.
inline std::string delivery_in_document(std::string_view event, std::string_view payload_json,
                                        std::vector<uint32_t> ids) {
  return document_bound_script(kDocumentToken, events::delivery_script(event, payload_json, ids));
}

// A web view that records the scripts evaluated in it.
class FakeWebView : public WebViewTarget {
 public:
  explicit FakeWebView(std::string label = "main", std::string window_label = "main")
      : label_(std::move(label)), window_label_(std::move(window_label)) {}

  const std::string& label() const override { return label_; }
  const std::string& window_label() const override { return window_label_; }
  bool is_alive() const override { return alive; }
  void evaluate_script(const std::string& script, ScriptCompletion on_done) override {
    scripts.push_back(script);
    if (on_done) on_done(!scripts_throw);
  }

  bool alive = true;
  // Every script evaluated from now on reports that it threw.
  bool scripts_throw = false;
  std::vector<std::string> scripts;

 private:
  std::string label_;
  std::string window_label_;
};

// The gate of the invoke key `key_text`. A second passes between any two drops, so that each one
// is written to `drops`.
struct ReportingKeyGate {
  explicit ReportingKeyGate(std::string key_text)
      : key(access::InvokeKey::from_text(std::move(key_text))),
        gate(key, drops, [this] { return now += std::chrono::seconds(1); }) {}

  const access::InvokeKey key;
  std::ostringstream drops;
  std::chrono::steady_clock::time_point now{};
  const access::InvokeKeyGate gate;
};

// Stands in for the event loop: tasks wait until the test runs them.
class MainThread {
 public:
  PostToMainThread poster() {
    return [this](std::function<void()> task) { tasks_.push_back(std::move(task)); };
  }

  void run_pending() {
    while (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      task();
    }
  }

  size_t pending() const { return tasks_.size(); }

 private:
  std::deque<std::function<void()>> tasks_;
};

// A web view together with the main thread that its scripts hop to.
struct FakePage {
  MainThread main_thread;
  std::shared_ptr<FakeWebView> webview = std::make_shared<FakeWebView>();
  WebViewEvaluator evaluator{webview, main_thread.poster()};

  // The scripts evaluated once the main thread has run.
  const std::vector<std::string>& scripts() {
    main_thread.run_pending();
    return webview->scripts;
  }
};

}  // namespace quarvex::bridge::testing
