#include "platform/gtk/awaited_message_sender.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/page_scripts.h"
#include "util/utf8_sequence.h"

namespace quarvex::platform::gtk {
namespace {

// From this length on, the engine hands a text over faster as a call's argument than as the
// reply to a message (measured by the round-trip benchmark: level at 4 KiB, the call ahead from
// 16 KiB); for short answers the reply is quicker, a call costing more than a reply.
constexpr size_t kLongAnswerLength = 16 * 1024;

// The engine's objects are used on the main thread only; the text may come from any thread.
struct PendingAnswer {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  WebKitWebView* view;
  std::string document_token;
  std::optional<std::string> text;

  ~PendingAnswer() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
    g_object_unref(view);
  }
};

// Lends `text` to the engine instead of copying it; `terminated` lends the U+0000 that closes
// every string's characters too.
GBytes* bytes_owning(std::string text, bool terminated = false) {
  auto* owned = new std::string(std::move(text));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size() + (terminated ? 1 : 0),
      [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
}

void reply_with(const PendingAnswer& pending, std::string text) {
  GBytes* bytes = bytes_owning(std::move(text));
  JSCValue* value = jsc_value_new_string_from_bytes(pending.context, bytes);
  webkit_script_message_reply_return_value(pending.reply, value);
  g_object_unref(value);
  g_bytes_unref(bytes);
}

const std::string& long_reply_call() {
  static const std::string body =
      "window." + std::string(bridge::kLongReplyFunctionName) + "(token, reply)";
  return body;
}

// The text must be UTF-8 without U+0000: a string argument holds nothing else, and its bytes end
// with one.
void call_long_reply(const PendingAnswer& pending, std::string text) {
  GBytes* bytes = bytes_owning(std::move(text), true);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "token",
                              g_variant_new_string(pending.document_token.c_str()));
  g_variant_dict_insert_value(&arguments, "reply",
                              g_variant_new_from_bytes(G_VARIANT_TYPE_STRING, bytes, TRUE));
  g_bytes_unref(bytes);
  // Held here whether or not the engine sinks the floating reference itself.
  GVariant* call_arguments = g_variant_ref_sink(g_variant_dict_end(&arguments));
  webkit_web_view_call_async_javascript_function(pending.view, long_reply_call().c_str(), -1,
                                                 call_arguments, kBridgeWorld, nullptr, nullptr,
                                                 nullptr, nullptr);
  g_variant_unref(call_arguments);
  answer_empty(pending.reply, pending.context);
}

bool goes_as_call(const std::string& text) {
  return text.size() >= kLongAnswerLength && util::is_utf8_without_nul(text);
}

gboolean finish_answer(gpointer data) {
  std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
  if (!pending->text) return G_SOURCE_REMOVE;
  if (goes_as_call(*pending->text)) {
    call_long_reply(*pending, std::move(*pending->text));
  } else {
    reply_with(*pending, std::move(*pending->text));
  }
  return G_SOURCE_REMOVE;
}

// Holds the engine's reply until the core answers, or lets go of it unanswered.
class AnswerTicket {
 public:
  explicit AnswerTicket(const AwaitedMessageSender& sender)
      : pending_(new PendingAnswer{webkit_script_message_reply_ref(sender.reply),
                                   JSC_CONTEXT(g_object_ref(sender.context)),
                                   WEBKIT_WEB_VIEW(g_object_ref(sender.view)),
                                   std::string(sender.document_token), std::nullopt}) {}
  ~AnswerTicket() {
    if (pending_ != nullptr) g_main_context_invoke(nullptr, finish_answer, pending_);
  }
  AnswerTicket(const AnswerTicket&) = delete;
  AnswerTicket& operator=(const AnswerTicket&) = delete;

  void answer(std::string text) {
    PendingAnswer* pending = std::exchange(pending_, nullptr);
    if (pending == nullptr) return;
    pending->text = std::move(text);
    g_main_context_invoke(nullptr, finish_answer, pending);
  }

 private:
  PendingAnswer* pending_;
};

}  // namespace

bridge::AwaitedAnswer awaited_answer(const AwaitedMessageSender& sender) {
  return [ticket = std::make_shared<AnswerTicket>(sender)](std::string text) {
    ticket->answer(std::move(text));
  };
}

void answer_empty(WebKitScriptMessageReply* reply, JSCContext* context) {
  JSCValue* nothing = jsc_value_new_undefined(context);
  webkit_script_message_reply_return_value(reply, nothing);
  g_object_unref(nothing);
}

}  // namespace quarvex::platform::gtk
