#pragma once

#include <cstdint>

namespace quarvex::app {

// Where the install-type code text lies and how long it is. The record sits alone in the writable
// section ".shlbndl" so that the step which builds an installer package can patch it in place.
struct InstallTypeMarker {
  const char* code;
  uint64_t length;
};

}  // namespace quarvex::app

extern "C" quarvex::app::InstallTypeMarker quarvex_install_type_marker;
