#pragma once

#include <memory>
#include <string_view>

#include "util/diagnostics_file.h"

namespace quarvex::util {

// From now on, everything written to std::cerr and every fatal report also goes to `file`, for
// the rest of the process (a fatal report may come while the process entry unwinds). What goes
// to standard error is the program's own text: the bridge writes neither the invoke key nor page
// data there.
void copy_diagnostics_to(std::unique_ptr<DiagnosticsFile> file);

// Writes `text` to the file diagnostics are copied to, if any.
void copy_to_diagnostics_file(std::string_view text);

}  // namespace quarvex::util
