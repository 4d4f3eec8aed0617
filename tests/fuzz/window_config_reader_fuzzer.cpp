// A window entry given as JSON text.

#include "app/window_config_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)quarvex::app::read_window_config(quarvex::fuzz::as_text(data, size));
  return 0;
}
