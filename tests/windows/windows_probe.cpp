// The Windows pieces of the core in a console program, so that a test under Wine can read what they
// do: the install type from the marker, the invoke key, and the context thread's stack.
#include <cstdio>
#include <limits>
#include <string_view>

#include "app/context_thread.h"
#include "app/install_type.h"
#include "app/process_entry.h"
#include "bridge/invoke_key.h"
#include "util/fatal.h"
#include "util/native_thread.h"
#include "util/stack_overflow.h"

namespace {

// Well past the 1 MiB of the main thread, well short of the context thread's 8 MiB.
constexpr int kDeepFrames = 6 * 1024;

// One kilobyte per frame, counting the frames; reading the volatile frame after the call keeps
// every frame alive until the deepest one returns.
int recurse(int depth, int limit) {
  if (depth == limit) return 0;
  volatile char frame[1024];
  frame[0] = 1;
  return recurse(depth + 1, limit) + frame[0];
}

void print_install_type() {
  auto type = quarvex::app::current_install_type();
  std::printf("bundle_type: %s\n", type ? quarvex::app::install_type_name(*type).data() : "null");
}

void print_invoke_key_length() {
  std::printf("invoke key length: %zu\n", quarvex::bridge::InvokeKey::generate().text().size());
}

// Runs `body` the way start-up runs the context builder: named thread, 8 MiB reserved stack.
void on_context_thread(void (*body)()) {
  auto started = quarvex::util::run_on_native_thread(quarvex::app::kContextThreadStackBytes, [&] {
    quarvex::util::set_current_thread_name(quarvex::app::kContextThreadName);
    quarvex::util::prepare_thread_for_stack_overflow_reporting();
    body();
  });
  if (!started) quarvex::util::fatal(started.error().message);
}

void run_scenario(std::wstring_view scenario) {
  if (scenario == L"deep-stack") {
    on_context_thread([] { std::printf("reached depth %d\n", recurse(0, kDeepFrames)); });
  } else if (scenario == L"overflow") {
    on_context_thread([] { recurse(0, std::numeric_limits<int>::max()); });
  } else {
    print_install_type();
    print_invoke_key_length();
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring_view scenario = argc > 1 ? argv[1] : L"";
  return quarvex::app::run_process([&] { run_scenario(scenario); });
}
