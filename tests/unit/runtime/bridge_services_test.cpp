/*
 * Drives an attached page bridge from the page's side and checks what comes back. A call enters
 * either through the ipc handler, which answers with an HTTP response, or through the post message
 * handler, whose answer shows up as a script run in the fake web view. The main thread's pending
 * tasks are run before an answer is looked at. Channel bodies are pushed straight into the queue
 * that the attached pages share, and a diagnostics stream collects the lines about refused keys.
 */
#include "runtime/bridge_services.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "access/context.h"
#include "bridge_test_support.h"

namespace quarvex::runtime {
namespace {

using bridge::testing::FakeWebView;
using bridge::testing::MainThread;

constexpr char kKey[] = "abcdefghij0123456789";
constexpr char kEditor[] = "https://editor.quarvex.com";
// The token of the document that makes the calls.
constexpr char kDocument[] = "00112233445566778899aabbccddeeff";

// The bridge wired as in the program, for the Linux forms, with a page that shows the editor.
class BridgeFlow : public ::testing::Test {
 protected:
  bridge::WebViewBridge attach(const std::shared_ptr<FakeWebView>& webview) {
    return bridge_.attach(webview, false);
  }

  // Returns nothing when the bridge never calls back, which is how a test sees an unanswered call.
  // The callback writes to a local by reference, so the pending tasks are run here, while that
  // local still exists.
  std::optional<access::HttpResponse> post(const bridge::WebViewBridge& page, std::string path,
                                           access::HeaderMap extra = {}, std::string key = kKey) {
    access::HttpRequest request{
        .method = "POST", .path = std::move(path), .headers = std::move(extra)};
    // The fixed headers replace entries of the same name in extra. A test that wants another key
    // must therefore pass it as the key argument.
    request.headers.insert_or_assign("Shell-Invoke-Key", std::move(key));
    request.headers.insert_or_assign("Shell-Document-Token", kDocument);
    request.headers.insert_or_assign("Origin", kEditor);
    request.headers.insert_or_assign("Shell-Callback", "1");
    request.headers.insert_or_assign("Shell-Error", "2");
    std::optional<access::HttpResponse> response;
    page.ipc.handle(std::move(request), [&](access::HttpResponse r) { response = std::move(r); });
    main_thread.run_pending();
    return response;
  }

  bridge::ChannelDataQueue& channel_data() { return services_->channel_data(); }

  MainThread main_thread;
  std::shared_ptr<FakeWebView> editor = std::make_shared<FakeWebView>("main", "main");
  std::ostringstream diagnostics;

 private:
  // Members are built in the order of their declaration: the services need the context, the key
  // and the diagnostics stream, and the page bridge needs the services and the main thread. Keep
  // this order.
  const access::AppContext context_ = access::build_context();
  const access::InvokeKey key_ = access::InvokeKey::from_text(kKey);
  const std::unique_ptr<BridgeServices> services_ =
      BridgeServices::build(context_, key_, bridge::PagePlatform::kLinux, {}, diagnostics).value();
  const bridge::PageBridge bridge_ = services_->page_bridge(main_thread.poster());
};

std::string text_of(const access::HttpResponse& response) {
  return {response.body.begin(), response.body.end()};
}

TEST_F(BridgeFlow, RefusesTheEditorsCommandsOverTheIpcProtocol) {
  const bridge::WebViewBridge page = attach(editor);
  // In the path %3A stands for the colon and %7C for the bar, which gives the command
  // plugin:window|title named in the refusal.
  std::optional<access::HttpResponse> refused = post(page, "/plugin%3Awindow%7Ctitle");
  ASSERT_TRUE(refused);
  // A refusal is still HTTP 200. The outcome is in the Shell-Response header, and the body is a
  // JSON string, quotes included.
  EXPECT_EQ(refused->status, 200);
  EXPECT_EQ(access::find_header(refused->headers, "Shell-Response"), "error");
  EXPECT_EQ(text_of(*refused), "\"Command plugin:window|title not allowed by ACL\"");
}

TEST_F(BridgeFlow, LeavesACallWithAWrongKeyUnansweredOnBothPaths) {
  const bridge::WebViewBridge page = attach(editor);
  // This key is as long as the right one, while the message below carries a shorter one, so a
  // mismatch is tried both with and without a difference in length.
  EXPECT_FALSE(post(page, "/plugin%3Awindow%7Ctitle", {}, "wrong-key-0123456789"));
  page.post_message.handle(
      R"({"cmd":"plugin:window|title","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"wrong"})",
      kEditor);
  main_thread.run_pending();
  EXPECT_TRUE(editor->scripts.empty());
  const std::string lines = diagnostics.str();
  // One line for each of the two refused calls, and neither line may repeat the expected key or
  // the one that was sent.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  EXPECT_EQ(lines.find(kKey), std::string::npos);
  EXPECT_EQ(lines.find("wrong"), std::string::npos);
}

TEST_F(BridgeFlow, LetsTheEditorFetchItsChannelBodyOnce) {
  const bridge::WebViewBridge page = attach(editor);
  // The body is filed under a web view label and a document token. It can be fetched because post
  // sends the same token from the same web view.
  const uint32_t id = channel_data().push({"main", kDocument}, access::InvokeRawSuccess{{4, 5, 6}});
  const access::HeaderMap channel_id{{"Shell-Channel-Id", std::to_string(id)}};

  std::optional<access::HttpResponse> fetched =
      post(page, "/plugin%3A__SHELL_CHANNEL__%7Cfetch", channel_id);
  ASSERT_TRUE(fetched);
  EXPECT_EQ(access::find_header(fetched->headers, "Shell-Response"), "ok");
  EXPECT_EQ(access::find_header(fetched->headers, "Content-Type"), "application/octet-stream");
  EXPECT_EQ(fetched->body, (std::vector<uint8_t>{4, 5, 6}));

  // The first fetch took the body out of the queue, so the same id now gives an error.
  std::optional<access::HttpResponse> again =
      post(page, "/plugin%3A__SHELL_CHANNEL__%7Cfetch", channel_id);
  ASSERT_TRUE(again);
  EXPECT_EQ(text_of(*again), "\"data not found\"");
}

TEST_F(BridgeFlow, KeepsAChannelBodyFromOtherWebViews) {
  const bridge::WebViewBridge page = attach(editor);
  auto other = std::make_shared<FakeWebView>("other", "main");
  const bridge::WebViewBridge other_page = attach(other);
  const uint32_t id = channel_data().push({"main", ""}, access::InvokeSuccess{"[1]"});
  const std::string record = R"({"cmd":"plugin:__SHELL_CHANNEL__|fetch","callback":1,"error":2,)"
                             R"("payload":null,"options":{"headers":{"Shell-Channel-Id":")" +
                             std::to_string(id) + R"("}},"__SHELL_INVOKE_KEY__":")" + kKey + "\"}";

  // The wrong web view asks first: its failed attempt must not use up the body, which the right
  // one fetches next with the same record. Callback 2 reports the error and callback 1 the result.
  other_page.post_message.handle(record, kEditor);
  page.post_message.handle(record, kEditor);
  main_thread.run_pending();
  EXPECT_EQ(other->scripts, std::vector<std::string>{
                                "window.__SHELL_INTERNALS__.runCallback(2, \"data not found\")"});
  EXPECT_EQ(editor->scripts,
            std::vector<std::string>{"window.__SHELL_INTERNALS__.runCallback(1, [1])"});
}

TEST_F(BridgeFlow, DropsTheChannelBodiesOfADocumentThatWentAway) {
  const bridge::WebViewBridge page = attach(editor);
  auto other = std::make_shared<FakeWebView>("other", "main");
  const bridge::WebViewBridge other_page = attach(other);
  // Both bodies have the same document token and differ in the label, so only the label can decide
  // which one is dropped. The later fetch sends that token too, so a mismatch cannot explain its
  // failure.
  const uint32_t stale = channel_data().push({"main", kDocument}, access::InvokeRawSuccess{{1}});
  const uint32_t kept = channel_data().push({"other", kDocument}, access::InvokeRawSuccess{{2}});

  page.document_gone();
  std::optional<access::HttpResponse> fetched = post(page, "/plugin%3A__SHELL_CHANNEL__%7Cfetch",
                                                     {{"Shell-Channel-Id", std::to_string(stale)}});
  ASSERT_TRUE(fetched);
  EXPECT_EQ(text_of(*fetched), "\"data not found\"");
  EXPECT_TRUE(channel_data().take(kept, {"other", kDocument}));
}

TEST_F(BridgeFlow, GivesEachWebViewItsOwnLabelsInTheScripts) {
  const bridge::WebViewBridge page = attach(std::make_shared<FakeWebView>("panel", "tools"));
  // The web view and window labels differ so that swapping them would fail. The index also fixes
  // the place of this script in the list.
  EXPECT_NE(page.initialization_scripts[2].find("currentWebview: { label: \"panel\" }"),
            std::string::npos);
  EXPECT_NE(page.initialization_scripts[2].find("currentWindow: { label: \"tools\" }"),
            std::string::npos);
  EXPECT_NE(page.ipc_global_script.find("new CustomEventOfDocument(\"ipc\""), std::string::npos);
}

}  // namespace
}  // namespace quarvex::runtime
