#pragma once

#include <optional>
#include <string_view>

namespace quarvex::bridge {

// The invoke key of a post-message record, found by one pass over its text that builds nothing,
// so that a record without the right key costs the shell no more than that pass: the text of the
// record's last `__SHELL_INVOKE_KEY__` field, as written between its quotes (escapes are not
// decoded, so an escaped key never matches). The pass stops at the first thing it cannot read and
// gives what it found until then; whether the text is a record at all is for the parser to say,
// once the key has been found right.
std::optional<std::string_view> find_record_invoke_key(std::string_view text);

}  // namespace quarvex::bridge
