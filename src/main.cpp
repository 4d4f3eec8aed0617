#include "app/context.h"
#include "app/process_entry.h"
#include "app/startup.h"
#include "platform/gtk/gtk_platform.h"

int main() {
  return quarvex::app::run_process([] {
    quarvex::platform::GtkPlatform platform;
    quarvex::app::start(quarvex::app::build_context, platform);
  });
}
