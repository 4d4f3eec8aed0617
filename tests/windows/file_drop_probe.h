#pragma once

// Drives the Windows layer's drop target with files dragged over a window, printing what the web
// view's observer hears and what the target answers.
void print_file_drop();
