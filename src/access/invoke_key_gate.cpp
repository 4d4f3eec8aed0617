/*
 * Compares a call's key with the process's own and reports a mismatch to the rate-limited log.
 */
#include "access/invoke_key_gate.h"

namespace quarvex::access {

bool InvokeKeyGate::admits(std::string_view candidate) const {
  if (key_.matches(candidate)) return true;
  diagnostics_.write("bridge request dropped: its invoke key did not match");
  return false;
}

}  // namespace quarvex::access
