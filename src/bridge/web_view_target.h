#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bridge/document_token.h"

namespace quarvex::bridge {

using ScriptCompletion = std::function<void(bool evaluated)>;

// A web view as the bridge needs it; the desktop layers implement it. The bridge holds it through
// shared_ptr, so a late reply can still ask whether the web view is gone.
class WebViewTarget {
 public:
  virtual ~WebViewTarget() = default;

  virtual const std::string& label() const = 0;
  // Label of the window that hosts the web view.
  virtual const std::string& window_label() const = 0;

  // Main thread only. False once the web view is destroyed or its page process has died.
  virtual bool is_alive() const = 0;
  // Main thread only. Runs `script` in the current document; `on_done`, when given, hears on the
  // main thread whether it ran to its end (false when it threw or the web view is gone).
  virtual void evaluate_script(const std::string& script, ScriptCompletion on_done) = 0;
};

// Runs a task on the main thread; callable from any thread.
using PostToMainThread = std::function<void(std::function<void()>)>;

// Evaluates scripts in one web view from any thread. The work hops to the main thread in the
// order it was asked for; a script for a web view that is gone by then is discarded. One bound to a
// document runs its scripts only while that document is the web view's current one.
class WebViewEvaluator {
 public:
  WebViewEvaluator(std::shared_ptr<WebViewTarget> webview, PostToMainThread post)
      : webview_(std::move(webview)), post_(std::move(post)) {}

  // Its scripts run only in the document that holds `document_token` (is_document_token).
  WebViewEvaluator for_document(std::string_view document_token) const {
    WebViewEvaluator bound = *this;
    bound.document_token_ = document_token;
    return bound;
  }

  // `script` as this evaluator runs it: bound to its document, if it has one.
  std::string in_document(std::string script) const {
    if (document_token_.empty()) return script;
    return document_bound_script(document_token_, script);
  }

  void evaluate(std::string script) const {
    post_([webview = webview_, script = in_document(std::move(script))] {
      if (webview->is_alive()) webview->evaluate_script(script, {});
    });
  }

  const std::string& label() const { return webview_->label(); }
  // Empty when the evaluator is bound to no document.
  const std::string& document_token() const { return document_token_; }
  const std::shared_ptr<WebViewTarget>& webview() const { return webview_; }
  const PostToMainThread& post() const { return post_; }

 private:
  std::shared_ptr<WebViewTarget> webview_;
  PostToMainThread post_;
  std::string document_token_;
};

}  // namespace quarvex::bridge
