// A label glob on the first line, matched against the label on the rest.

#include "fuzz_input.h"
#include "util/glob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarvex;
  const auto [source, label] = fuzz::split_line(fuzz::as_text(data, size));
  const util::Result<util::Glob> glob = util::Glob::compile(source);
  if (glob) (void)glob.value().matches(label);
  return 0;
}
