/*
 * Starts the program on GTK, with the platform living inside the callback given to `run_process`.
 */
#include "access/context.h"
#include "platform/gtk/gtk_platform.h"
#include "program/process_entry.h"
#include "program/startup.h"

int main() {
  return quarvex::program::run_process([] {
    quarvex::platform::gtk::GtkPlatform platform;
    quarvex::program::start(quarvex::access::build_context, platform);
  });
}
