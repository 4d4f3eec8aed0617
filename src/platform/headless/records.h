#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "window/engine_environment.h"
#include "window/geometry.h"
#include "window/webview_settings.h"
#include "window/window_plan.h"

namespace quarvex::platform::headless {

// What the core asked of one web view of the in-memory desktop.
struct WebViewRecord {
  window::EngineEnvironment environment;
  // Those the engine has; the ones it lacks were skipped.
  std::vector<window::WebViewSetting> settings;
  std::optional<std::string> address;
  std::optional<window::PhysicalSize> bounds;
  bool focused = false;
  bool open = true;
  // The page bridge's document-creation scripts, the `ipc` global last; empty without a bridge.
  std::vector<std::string> page_scripts;
  // Scripts the bridge ran in the page, in order.
  std::vector<std::string> evaluated_scripts;
  // Every script evaluated from now on reports that it threw.
  bool scripts_throw = false;
};

// What the core asked of one window of the in-memory desktop. `calls` names every call on the
// window and on its web view, in order, such as "show activated" or "webview navigate".
struct WindowRecord {
  window::WindowPlan plan;
  std::vector<std::string> calls;
  size_t small_icon_bytes = 0;
  std::optional<WebViewRecord> webview;
};

}  // namespace quarvex::platform::headless
