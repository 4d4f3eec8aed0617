/*
 * Turns COM results and strings into the program's own error, status and UTF-8 text types.
 */
#include "platform/win32/com_text.h"

#include <cstdio>

#include "platform/win32/wide_text.h"

namespace quarvex::platform::win32 {

util::Error hresult_error(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return util::Error{text};
}

util::Status check(HRESULT result) {
  // FAILED looks only at the sign, so S_FALSE and other non-negative codes count as success.
  if (FAILED(result)) return hresult_error(result);
  return util::success();
}

std::string take_com_string(LPWSTR text) {
  if (text == nullptr) return {};
  std::string narrow = to_utf8(text);
  CoTaskMemFree(text);
  return narrow;
}

}  // namespace quarvex::platform::win32
