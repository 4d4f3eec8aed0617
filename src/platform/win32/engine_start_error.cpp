/*
 * Builds the error for a failed engine start: the general text for the code, followed by an
 * explanation when the code is in a small table.
 */
#include "platform/win32/engine_start_error.h"

#include <string>

#include "platform/win32/com_text.h"

namespace quarvex::platform::win32 {
namespace {

struct KnownFailure {
  HRESULT result;
  const char* meaning;
};

// Codes are compared as whole HRESULTs, so Win32 codes are wrapped first: ERROR_FILE_NOT_FOUND,
// which is 2, matches as 0x80070002.
const KnownFailure kKnownFailures[] = {
    {HRESULT_FROM_WIN32(ERROR_INVALID_STATE),
     "the user data folder is in use by the engine of another instance started with other "
     "options (another build, language or browser arguments): close it and start again"},
    {E_ACCESSDENIED, "the user data folder cannot be written"},
    // The loader's answer when the runtime it found failed to start and it has no other to try.
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
     "no web view runtime could be started; it may be in the middle of an update, or the user "
     "data folder may be in use by another instance or not writable: start again in a moment"},
};

}  // namespace

util::Error engine_start_error(HRESULT result) {
  util::Error error = hresult_error(result);
  for (const KnownFailure& known : kKnownFailures) {
    // A code that is not in the table keeps its general text unchanged.
    if (known.result == result) error.message += std::string(": ") + known.meaning;
  }
  return error;
}

}  // namespace quarvex::platform::win32
