#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "app/window_config_reader.h"

namespace quarvex::window {

// A window entry written as the configuration writes it.
inline app::WindowConfig window_entry(std::string_view json) {
  auto config = app::read_window_config(json);
  EXPECT_TRUE(config.ok()) << json << ": " << (config.ok() ? "" : config.error().message);
  return config.ok() ? std::move(config).value() : app::WindowConfig{};
}

}  // namespace quarvex::window
