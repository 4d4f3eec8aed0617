// The quick JSON reader and writer against the library: what the quick reader reads, the library
// reads to the identical value; what the quick writer writes, the library writes the same.

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "identical_json.h"
#include "util/json_quick_reader.h"
#include "util/json_quick_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarvex;
  using nlohmann::json;
  const std::string_view text = fuzz::as_text(data, size);
  const std::optional<json> quick = util::quick_read_json(text);
  if (!quick) return 0;
  const json library = json::parse(text, nullptr, /*allow_exceptions=*/false);
  fuzz::require(!library.is_discarded(), "the library reads what the quick reader reads");
  fuzz::require(testing_support::identical_json(*quick, library), "both read the same value");
  const std::optional<std::string> written = util::quick_write_json(library);
  fuzz::require(written.has_value(), "the quick writer writes every value read from UTF-8 text");
  fuzz::require(*written == library.dump(), "both write the same text");
  return 0;
}
