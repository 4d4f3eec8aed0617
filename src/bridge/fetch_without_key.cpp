/*
 * Fills the script template with the name of the invoke-key header, written as a quoted JavaScript
 * string literal.
 */
#include "bridge/fetch_without_key.h"

#include "bridge/ipc_headers.h"
#include "bridge/page_script_sources.h"
#include "bridge/script_template.h"

namespace quarvex::bridge {

std::string fetch_without_key_script() {
  return fill_script_template(page_script_sources::kFetchWithoutKeyJs,
                              {{"KEY_HEADER", js_string_literal(kInvokeKeyHeader)}});
}

}  // namespace quarvex::bridge
