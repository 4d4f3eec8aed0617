#pragma once

#include <cstdio>
#include <cstdlib>

namespace quarvex::fuzz {

// A property of the code under test that an input broke: a crash for the fuzzer to keep.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace quarvex::fuzz
