#include "access/context.h"
#include "platform/gtk/gtk_platform.h"
#include "program/process_entry.h"
#include "program/startup.h"

int main() {
  return quarvex::app::run_process([] {
    quarvex::platform::GtkPlatform platform;
    quarvex::app::start(quarvex::access::build_context, platform);
  });
}
