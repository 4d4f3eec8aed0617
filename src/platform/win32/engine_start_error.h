#pragma once

#include <windows.h>

#include "util/result.h"

namespace quarvex::platform::win32 {

// The engine's code for a failed start, with what it means for the codes a user's machine is
// known to give (so that the report tells the user or their support what to do), such as
// "0x80070005: the user data folder cannot be written".
util::Error engine_start_error(HRESULT result);

}  // namespace quarvex::platform::win32
