#pragma once

#include "window/missing_runtime_dialog.h"

namespace quarvex::platform::win32 {

// Shows the dialog as a task dialog without owner window; returns once the user dismissed it.
void show_task_dialog(const window::MessageDialog& dialog);

}  // namespace quarvex::platform::win32
