#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quarvex::bridge {

// Hex digits of the token that the bridge draws for each document it is installed in.
inline constexpr size_t kDocumentTokenLength = 32;

// The page function that runs a reply only in the document whose token it carries; where the
// shell's scripts share the page's world, a reply evaluated after a navigation or reload must not
// reach the next document.
inline constexpr std::string_view kDocumentReplyFunctionName = "__SHELL_DOCUMENT_REPLY__";

// Lower-case hex digits of the token's length, and nothing else.
bool is_document_token(std::string_view token);

// A message that the bridge posted with its document's token in front.
struct TokenedMessage {
  std::string_view document_token;
  std::string_view text;
};

// The token and message of `posted`; empty when it does not start with a token, which the bridge
// never sends, so the message cannot be bound to the document that posted it.
std::optional<TokenedMessage> read_tokened_message(std::string_view posted);

// `script`, run only if the document that evaluates it holds `document_token`, which must be a
// token (is_document_token).
std::string document_bound_script(std::string_view document_token, std::string_view script);

}  // namespace quarvex::bridge
