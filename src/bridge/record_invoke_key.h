#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace quarvex::bridge {

// The invoke key of a post-message record, found without building the record: the text is read
// through once and nothing of it is kept but the key, so that a record without the right key
// costs the shell no more than reading it. Gives nothing when the record has no key of text, and
// fails, like parse_post_message_record, with the JSON parser's message or because the text is
// no JSON object.
util::Result<std::optional<std::string>> find_record_invoke_key(std::string_view text);

}  // namespace quarvex::bridge
