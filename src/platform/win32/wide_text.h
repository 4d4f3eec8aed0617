#pragma once

#include <string>
#include <string_view>

namespace quarvex::platform::win32 {

// The core speaks UTF-8; the wide Win32 functions speak UTF-16.
std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view text);

}  // namespace quarvex::platform::win32
