#pragma once

#include "bridge/invoke_key.h"

namespace quarvex::runtime {

// The application builder in its default state. Making one draws the process's invoke key.
class Builder {
 public:
  static Builder default_builder() { return Builder(bridge::InvokeKey::generate()); }

  const bridge::InvokeKey& invoke_key() const { return invoke_key_; }

 private:
  explicit Builder(bridge::InvokeKey invoke_key) : invoke_key_(std::move(invoke_key)) {}

  bridge::InvokeKey invoke_key_;
};

}  // namespace quarvex::runtime
