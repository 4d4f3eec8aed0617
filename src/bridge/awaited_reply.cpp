/*
 * Builds the reply text for an awaited message: std::visit picks the AwaitedReply overload for the
 * kind of response, which chooses the letter, the callback id and the encoding of the value, and
 * reply_text joins them.
 */
#include "bridge/awaited_reply.h"

#include "util/base64.h"
#include "util/json_text.h"

namespace quarvex::bridge {
namespace {

// Kind 'j', callback 7 and value [1] give "j7 [1]"; the space ends the id, so digits in the value
// cannot run into it.
std::string reply_text(char kind, uint32_t callback, std::string_view value) {
  std::string text(1, kind);
  text += std::to_string(callback);
  text += ' ';
  text += value;
  return text;
}

// A JSON string literal holds a backslash for every character it does not show as it is.
bool is_plain_string_literal(std::string_view json) {
  // The length test keeps a lone quote from passing as both ends.
  return json.size() >= 2 && json.front() == '"' && json.back() == '"' &&
         json.find('\\') == std::string_view::npos;
}

struct AwaitedReply {
  std::string operator()(const access::InvokeSuccess& success) const {
    return reply_text(is_plain_string_literal(success.json) ? 's' : 'j', success_callback,
                      success.json);
  }
  std::string operator()(const access::InvokeRawSuccess& raw) const {
    return reply_text('b', success_callback, util::base64_encode(raw.bytes));
  }
  std::string operator()(const access::InvokeFailure& failure) const {
    return reply_text('j', error_callback, util::to_ascii_json_text(failure.value));
  }

  uint32_t success_callback;
  uint32_t error_callback;
};

}  // namespace

std::string awaited_reply_text(uint32_t success_callback, uint32_t error_callback,
                               access::InvokeResponse response) {
  return std::visit(AwaitedReply{success_callback, error_callback}, response);
}

}  // namespace quarvex::bridge
