// The program's start-up on the in-memory desktop, for tests that watch a real process: its exit
// code, its standard error, and a line on standard output for every window it creates.
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

#include "access/context.h"
#include "platform/headless/headless_platform.h"
#include "program/process_entry.h"
#include "program/startup.h"
#include "util/fatal.h"

namespace {

using quarvex::platform::headless::HeadlessPlatform;

class ReportingPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  quarvex::util::Result<std::unique_ptr<quarvex::port::NativeWindow>> create_window(
      const quarvex::port::WindowRequest& request,
      quarvex::port::WindowObserver& observer) override {
    std::printf("creating window %s\n", request.config.label.c_str());
    return HeadlessPlatform::create_window(request, observer);
  }
};

quarvex::access::AppContext failing_context() {
  quarvex::util::fatal("context construction failed on purpose");
}

// Recurses until the stack runs out (long before the depth limit); volatile keeps every frame.
int recurse(int depth) {
  if (depth == std::numeric_limits<int>::max()) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return recurse(depth + 1) + frame[0];
}

quarvex::access::AppContext overflowing_context() {
  recurse(0);
  return quarvex::access::build_context();
}

std::string first_line(const char* path) {
  std::string line;
  std::getline(std::ifstream(path), line);
  return line;
}

// Tells the names under which the OS lists the process and the context thread.
quarvex::access::AppContext naming_context() {
  std::printf("process %s, context thread %s\n", first_line("/proc/self/comm").c_str(),
              first_line("/proc/thread-self/comm").c_str());
  return quarvex::access::build_context();
}

void run_scenario(std::string_view scenario) {
  HeadlessPlatform::Options options;
  quarvex::program::ContextBuilder build = quarvex::access::build_context;
  if (scenario == "context-fails") build = failing_context;
  if (scenario == "context-overflows") build = overflowing_context;
  if (scenario == "thread-names") build = naming_context;
  if (scenario == "window-fails") options.window_error = "the desktop refused the window";
  if (scenario == "start-fails") options.start_error = "no desktop to talk to";

  ReportingPlatform platform(options);
  if (scenario == "close-window" || scenario == "thread-names") platform.close_window("main");
  quarvex::program::start(build, platform);
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view scenario = argc > 1 ? argv[1] : "";
  return quarvex::program::run_process([&] { run_scenario(scenario); });
}
