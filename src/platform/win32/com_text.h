#pragma once

#include <windows.h>

#include <string>

#include "util/result.h"

namespace quarvex::platform::win32 {

// The engine's failures reach reports as their code, such as "0x80070005".
util::Error hresult_error(HRESULT result);
util::Status check(HRESULT result);

// Takes over a string the engine allocated with the COM allocator; null gives "".
std::string take_com_string(LPWSTR text);

}  // namespace quarvex::platform::win32
