// A URL pattern on the first line, matched against the URL on the rest.

#include "fuzz_input.h"
#include "util/url_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarvex;
  const auto [source, address] = fuzz::split_line(fuzz::as_text(data, size));
  const util::Result<util::UrlPattern> pattern = util::UrlPattern::parse(source);
  const auto url = util::url_components(address);
  if (pattern && url) (void)pattern.value().matches(*url);
  return 0;
}
