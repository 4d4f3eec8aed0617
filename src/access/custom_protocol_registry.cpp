/*
 * Adds and looks up names under one mutex, held for the whole of each call, so threads may do both
 * at once.
 */
#include "access/custom_protocol_registry.h"

namespace quarvex::access {

void CustomProtocolRegistry::add(std::string name) {
  std::lock_guard lock(mutex_);
  names_.insert(std::move(name));
}

bool CustomProtocolRegistry::contains(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return names_.contains(name);
}

}  // namespace quarvex::access
