#include "bridge/document_token.h"

namespace quarvex::bridge {

bool is_document_token(std::string_view token) {
  return token.size() == kDocumentTokenLength &&
         token.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::optional<TokenedMessage> read_tokened_message(std::string_view posted) {
  const std::string_view token = posted.substr(0, kDocumentTokenLength);
  if (!is_document_token(token)) return std::nullopt;
  return TokenedMessage{.document_token = token, .text = posted.substr(token.size())};
}

// The script is the body of a function that only the document's own reply function calls, so in
// another document not even its arguments are evaluated: none of their data reaches functions
// that page code may have replaced, such as JSON.parse.
std::string document_bound_script(std::string_view document_token, std::string_view script) {
  std::string bound = "window.";
  bound.reserve(script.size() + 96);
  bound.append(kDocumentReplyFunctionName)
      .append("('")
      .append(document_token)
      .append("', () => {\n")
      .append(script)
      .append("\n})");
  return bound;
}

}  // namespace quarvex::bridge
