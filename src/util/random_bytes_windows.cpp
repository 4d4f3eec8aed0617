#include <windows.h>
// windows.h first: bcrypt.h relies on its types.
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "util/random_bytes.h"
#include "util/system_procedure_windows.h"

namespace quarvex::util {
namespace {

using ProcessPrngFunction = BOOL WINAPI(PBYTE data, SIZE_T size);

// Windows 10 and later generate through ProcessPrng, which has no import library and is missing
// from older systems; resolved once per process.
ProcessPrngFunction* process_prng() {
  static ProcessPrngFunction* const function =
      find_system_procedure<ProcessPrngFunction>(L"bcryptprimitives.dll", "ProcessPrng");
  return function;
}

Status fill_with_bcrypt(std::span<uint8_t> out) {
  while (!out.empty()) {
    ULONG chunk =
        static_cast<ULONG>(std::min<size_t>(out.size(), std::numeric_limits<ULONG>::max()));
    NTSTATUS status = BCryptGenRandom(nullptr, out.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
      return Error{std::string("BCryptGenRandom failed with status ") + code};
    }
    out = out.subspan(chunk);
  }
  return success();
}

}  // namespace

Status fill_random_bytes(std::span<uint8_t> out) {
  // ProcessPrng is documented never to fail; it returns TRUE always.
  if (ProcessPrngFunction* generate = process_prng()) {
    generate(out.data(), out.size());
    return success();
  }
  return fill_with_bcrypt(out);
}

}  // namespace quarvex::util
