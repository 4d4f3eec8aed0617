#pragma once

#include <functional>

namespace quarvex::program {

// What runs before and around `main`'s body: stack-overflow reporting for every thread, the main
// thread named "main", and exit code 101 for a fatal error that escapes the body.
int run_process(const std::function<void()>& body);

}  // namespace quarvex::program
