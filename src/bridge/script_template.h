#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quarvex::bridge {

// A named hole in a page script template, written `__SLOT_<NAME>__` in the .js file.
struct ScriptSlot {
  std::string_view name;
  std::string_view value;
};

// Replaces every occurrence of each slot; text that names no given slot is left as it is.
std::string fill_script_template(std::string_view text, std::initializer_list<ScriptSlot> slots);

// `text` as a JavaScript string literal. Non-ASCII characters are escaped, so the literal is the
// same in any encoding and line terminators cannot end it; invalid UTF-8 becomes U+FFFD.
std::string js_string_literal(std::string_view text);

}  // namespace quarvex::bridge
