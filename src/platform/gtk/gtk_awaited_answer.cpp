#include "platform/gtk/gtk_awaited_answer.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quarvex::platform {
namespace {

// The engine's objects are used on the main thread only; the text may come from any thread.
struct PendingAnswer {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::optional<std::string> text;
};

gboolean finish_answer(gpointer data) {
  std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
  if (pending->text) {
    // The bytes lend the text to the engine instead of copying it.
    auto* text = new std::string(std::move(*pending->text));
    GBytes* bytes = g_bytes_new_with_free_func(
        text->data(), text->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); },
        text);
    JSCValue* value = jsc_value_new_string_from_bytes(pending->context, bytes);
    webkit_script_message_reply_return_value(pending->reply, value);
    g_object_unref(value);
    g_bytes_unref(bytes);
  }
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
  return G_SOURCE_REMOVE;
}

// Holds the engine's reply until the core answers, or lets go of it unanswered.
class AnswerTicket {
 public:
  AnswerTicket(WebKitScriptMessageReply* reply, JSCContext* context)
      : pending_(new PendingAnswer{webkit_script_message_reply_ref(reply),
                                   JSC_CONTEXT(g_object_ref(context)), std::nullopt}) {}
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

bridge::AwaitedAnswer awaited_answer(WebKitScriptMessageReply* reply, JSCContext* context) {
  return [ticket = std::make_shared<AnswerTicket>(reply, context)](std::string text) {
    ticket->answer(std::move(text));
  };
}

void answer_empty(WebKitScriptMessageReply* reply, JSCContext* context) {
  JSCValue* nothing = jsc_value_new_undefined(context);
  webkit_script_message_reply_return_value(reply, nothing);
  g_object_unref(nothing);
}

}  // namespace quarvex::platform
