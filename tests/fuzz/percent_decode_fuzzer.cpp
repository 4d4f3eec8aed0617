// Percent-decoding of command paths and the UTF-8 repair behind it: both always yield valid
// UTF-8, which the repair then leaves as it is.

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "util/percent_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarvex;
  const std::string_view text = fuzz::as_text(data, size);
  const std::string decoded = util::percent_decode_lossy(text);
  fuzz::require(util::to_valid_utf8(decoded) == decoded, "decoded text is valid UTF-8");
  const std::string repaired = util::to_valid_utf8(text);
  fuzz::require(util::to_valid_utf8(repaired) == repaired, "repaired text is valid UTF-8");
  return 0;
}
