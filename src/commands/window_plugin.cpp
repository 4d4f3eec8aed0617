#include "commands/window_plugin.h"

#include <algorithm>

#include "window/placement.h"
#include "window/theme.h"

namespace quarvex::commands {
namespace {

using window::WindowState;

struct StateQuery {
  std::string_view command;
  nlohmann::json (*answer)(const WindowState& state);
};

constexpr StateQuery kStateQueries[] = {
    {"scale_factor", [](const WindowState& s) -> nlohmann::json { return s.scale_factor; }},
    {"inner_position", [](const WindowState& s) { return position_json(s.bounds.inner.position); }},
    {"outer_position", [](const WindowState& s) { return position_json(s.bounds.outer.position); }},
    {"inner_size", [](const WindowState& s) { return size_json(s.bounds.inner.size); }},
    {"outer_size", [](const WindowState& s) { return size_json(s.bounds.outer.size); }},
    {"is_fullscreen", [](const WindowState& s) -> nlohmann::json { return s.fullscreen; }},
    {"is_minimized", [](const WindowState& s) -> nlohmann::json { return s.minimized; }},
    {"is_maximized", [](const WindowState& s) -> nlohmann::json { return s.maximized; }},
    {"is_focused", [](const WindowState& s) -> nlohmann::json { return s.focused; }},
    {"is_decorated", [](const WindowState& s) -> nlohmann::json { return s.decorated; }},
    {"is_resizable", [](const WindowState& s) -> nlohmann::json { return s.resizable; }},
    {"is_maximizable", [](const WindowState& s) -> nlohmann::json { return s.maximizable; }},
    {"is_minimizable", [](const WindowState& s) -> nlohmann::json { return s.minimizable; }},
    {"is_closable", [](const WindowState& s) -> nlohmann::json { return s.closable; }},
    {"is_visible", [](const WindowState& s) -> nlohmann::json { return s.visible; }},
    {"is_enabled", [](const WindowState& s) -> nlohmann::json { return s.enabled; }},
    {"is_always_on_top", [](const WindowState& s) -> nlohmann::json { return s.always_on_top; }},
    {"title", [](const WindowState& s) -> nlohmann::json { return s.title; }},
    {"theme", [](const WindowState& s) -> nlohmann::json { return window::theme_name(s.theme); }},
};

nlohmann::json monitor_json(const window::Monitor* monitor) {
  if (monitor == nullptr) return nullptr;
  return {
      {"name", monitor->name ? nlohmann::json(*monitor->name) : nlohmann::json(nullptr)},
      {"position", position_json(monitor->bounds.position)},
      {"size", size_json(monitor->bounds.size)},
      {"workArea",
       {{"position", position_json(monitor->work_area.position)},
        {"size", size_json(monitor->work_area.size)}}},
      {"scaleFactor", monitor->scale_factor},
  };
}

int64_t overlap(const window::PhysicalRect& a, const window::PhysicalRect& b) {
  const auto extent = [](int64_t start_a, uint32_t length_a, int64_t start_b, uint32_t length_b) {
    const int64_t start = std::max(start_a, start_b);
    const int64_t end = std::min(start_a + length_a, start_b + length_b);
    return std::max<int64_t>(0, end - start);
  };
  return extent(a.position.x, a.size.width, b.position.x, b.size.width) *
         extent(a.position.y, a.size.height, b.position.y, b.size.height);
}

}  // namespace

std::optional<CommandOutcome> WindowPlugin::outcome(const access::InvokeRequest& request) {
  const std::string& command = request.command;
  for (const StateQuery& query : kStateQueries) {
    if (command != query.command) continue;
    const auto window = target(request);
    if (!window) return CommandOutcome(window.error());
    return CommandOutcome(query.answer(window.value()->state()));
  }
  if (command == "get_all_windows") return CommandOutcome(nlohmann::json(windows_.labels()));
  if (command == "available_monitors") {
    nlohmann::json monitors = nlohmann::json::array();
    for (const window::Monitor& monitor : platform_.monitors()) {
      monitors.push_back(monitor_json(&monitor));
    }
    return CommandOutcome(std::move(monitors));
  }
  if (command == "primary_monitor") {
    return CommandOutcome(monitor_json(window::primary_monitor(platform_.monitors())));
  }
  if (command == "current_monitor") return current_monitor(request);
  if (command == "monitor_from_point") return monitor_from_point(request);
  if (command == "cursor_position") {
    const std::optional<window::PhysicalPoint> cursor = platform_.cursor_position();
    if (!cursor) return CommandOutcome(util::Error{"the cursor position is not available"});
    return CommandOutcome(nlohmann::json{{"x", cursor->x}, {"y", cursor->y}});
  }
  if (command == "internal_toggle_maximize" || command == "start_dragging") {
    return act_on_window(request);
  }
  return std::nullopt;
}

CommandOutcome WindowPlugin::act_on_window(const access::InvokeRequest& request) {
  const auto window = target(request);
  if (!window) return window.error();
  if (request.command == "start_dragging") {
    window.value()->start_dragging();
  } else {
    window.value()->toggle_maximize();
  }
  return nlohmann::json(nullptr);
}

CommandOutcome WindowPlugin::monitor_from_point(const access::InvokeRequest& request) {
  const bridge::CommandArguments arguments(request);
  const util::Result<double> x = arguments.number("x");
  if (!x) return x.error();
  const util::Result<double> y = arguments.number("y");
  if (!y) return y.error();
  const std::vector<window::Monitor> monitors = platform_.monitors();
  const auto found = std::ranges::find_if(monitors, [&](const window::Monitor& monitor) {
    return monitor.bounds.contains(x.value(), y.value());
  });
  return monitor_json(found == monitors.end() ? nullptr : &*found);
}

// The monitor that holds most of the window; null when the window is on none.
CommandOutcome WindowPlugin::current_monitor(const access::InvokeRequest& request) {
  const auto window = target(request);
  if (!window) return window.error();
  const window::PhysicalRect& outer = window.value()->state().bounds.outer;
  const std::vector<window::Monitor> monitors = platform_.monitors();
  const window::Monitor* best = nullptr;
  int64_t best_overlap = 0;
  for (const window::Monitor& monitor : monitors) {
    const int64_t shared = overlap(outer, monitor.bounds);
    if (shared > best_overlap) {
      best = &monitor;
      best_overlap = shared;
    }
  }
  return monitor_json(best);
}

util::Result<shell::ShellWindow*> WindowPlugin::target(const access::InvokeRequest& request) const {
  const util::Result<std::string> label =
      bridge::CommandArguments(request).text_or("label", request.window_label);
  if (!label) return label.error();
  shell::ShellWindow* window = windows_.find(label.value());
  if (window == nullptr) return util::Error{"window not found"};
  return window;
}

}  // namespace quarvex::commands
