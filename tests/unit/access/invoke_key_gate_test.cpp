#include "access/invoke_key_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace quarvex::access {
namespace {

constexpr char kKey[] = "rX7#k2Lq9-Zt/4Wm+8Vb";

size_t line_count(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A page that floods the bridge with keyless calls leaves a few lines a second, not one a call.
TEST(InvokeKeyGate, AdmitsTheKeyAloneAndReportsAFloodOfOthersInAFewLines) {
  const InvokeKey key = InvokeKey::from_text(kKey);
  std::ostringstream diagnostics;
  const std::chrono::steady_clock::time_point frozen{};
  const InvokeKeyGate gate(key, diagnostics, [&] { return frozen; });

  EXPECT_TRUE(gate.admits(kKey));
  EXPECT_EQ(diagnostics.str(), "");
  for (const char* candidate : {"", "rX7#k2Lq9-Zt/4Wm+8V", "rX7#k2Lq9-Zt/4Wm+8Vbb"}) {
    EXPECT_FALSE(gate.admits(candidate)) << candidate;
  }
  for (int i = 0; i < 10000; ++i) gate.admits("rX7#k2Lq9-Zt/4Wm+8Vc");

  const std::string lines = diagnostics.str();
  EXPECT_EQ(line_count(lines), util::kLogLinesPerSecond);
  EXPECT_EQ(lines.find("rX7#"), std::string::npos) << "neither key is shown";
}

}  // namespace
}  // namespace quarvex::access
