/*
 * Answers commands about windows and monitors, as JSON. `outcome` finds the command in `kAnswers`
 * and calls its member function; the commands on a single window go through `target`, which turns
 * the label into a window or an error. Plain state queries and window actions are instances of two
 * templates, so adding one takes little more than a table row. Monitor answers are built from a
 * list fetched from the platform for that request, with null standing for no monitor.
 */
#include "commands/window_plugin.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "access/command_groups.h"
#include "access/invoke_request.h"
#include "window/placement.h"
#include "window/theme.h"

namespace quarvex::commands {
namespace {

using window::WindowState;

nlohmann::json inner_position(const WindowState& state) {
  return position_json(state.bounds.inner.position);
}

nlohmann::json outer_position(const WindowState& state) {
  return position_json(state.bounds.outer.position);
}

nlohmann::json inner_size(const WindowState& state) { return size_json(state.bounds.inner.size); }

nlohmann::json outer_size(const WindowState& state) { return size_json(state.bounds.outer.size); }

nlohmann::json theme(const WindowState& state) { return window::theme_name(state.theme); }

nlohmann::json monitor_json(const window::Monitor* monitor) {
  // Callers pass null for "no such monitor", which is an answer to the page and not a failure.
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

// The shared area of two rectangles in physical pixels, as shared width times shared height. A
// window from x -100, 800 wide, and a monitor from x 0, 1920 wide, share 0 to 700; with 600 shared
// rows that makes 420000.
int64_t overlap(const window::PhysicalRect& a, const window::PhysicalRect& b) {
  const auto extent = [](int64_t start_a, uint32_t length_a, int64_t start_b, uint32_t length_b) {
    // Computed in 64 bits, so that adding an unsigned length to a negative position neither wraps
    // nor turns unsigned.
    const int64_t start = std::max(start_a, start_b);
    const int64_t end = std::min(start_a + length_a, start_b + length_b);
    // Without the floor at 0, rectangles apart in both directions would multiply two negative
    // extents into a positive area.
    return std::max<int64_t>(0, end - start);
  };
  return extent(a.position.x, a.size.width, b.position.x, b.size.width) *
         extent(a.position.y, a.size.height, b.position.y, b.size.height);
}

}  // namespace

// `read` is a template argument, so each instance is a member function of its own with the
// signature `Answer` asks for, and can stand in the table.
template <auto read>
CommandOutcome WindowPlugin::of_state(const access::InvokeRequest& request) {
  const auto window = target(request);
  if (!window) return window.error();
  // `std::invoke` accepts a pointer to a field as well as a function, and the JSON value takes its
  // own copy of what was read.
  return nlohmann::json(std::invoke(read, window.value()->state()));
}

// The action returns nothing, so the null answer says only that the window was found and the
// action called.
template <void (shell::ShellWindow::*act)()>
CommandOutcome WindowPlugin::act_on_window(const access::InvokeRequest& request) {
  const auto window = target(request);
  if (!window) return window.error();
  (window.value()->*act)();
  return nlohmann::json(nullptr);
}

constexpr CommandHandler<WindowPlugin::Answer> WindowPlugin::kAnswers[] = {
    {"get_all_windows", &WindowPlugin::all_windows},
    {"scale_factor", &WindowPlugin::of_state<&WindowState::scale_factor>},
    {"inner_position", &WindowPlugin::of_state<inner_position>},
    {"outer_position", &WindowPlugin::of_state<outer_position>},
    {"inner_size", &WindowPlugin::of_state<inner_size>},
    {"outer_size", &WindowPlugin::of_state<outer_size>},
    {"is_fullscreen", &WindowPlugin::of_state<&WindowState::fullscreen>},
    {"is_minimized", &WindowPlugin::of_state<&WindowState::minimized>},
    {"is_maximized", &WindowPlugin::of_state<&WindowState::maximized>},
    {"is_focused", &WindowPlugin::of_state<&WindowState::focused>},
    {"is_decorated", &WindowPlugin::of_state<&WindowState::decorated>},
    {"is_resizable", &WindowPlugin::of_state<&WindowState::resizable>},
    {"is_maximizable", &WindowPlugin::of_state<&WindowState::maximizable>},
    {"is_minimizable", &WindowPlugin::of_state<&WindowState::minimizable>},
    {"is_closable", &WindowPlugin::of_state<&WindowState::closable>},
    {"is_visible", &WindowPlugin::of_state<&WindowState::visible>},
    {"is_enabled", &WindowPlugin::of_state<&WindowState::enabled>},
    {"title", &WindowPlugin::of_state<&WindowState::title>},
    {"current_monitor", &WindowPlugin::current_monitor},
    {"primary_monitor", &WindowPlugin::primary_monitor},
    {"monitor_from_point", &WindowPlugin::monitor_from_point},
    {"available_monitors", &WindowPlugin::available_monitors},
    {"cursor_position", &WindowPlugin::cursor_position},
    {"theme", &WindowPlugin::of_state<theme>},
    {"is_always_on_top", &WindowPlugin::of_state<&WindowState::always_on_top>},
    {"internal_toggle_maximize",
     &WindowPlugin::act_on_window<&shell::ShellWindow::toggle_maximize>},
    {"start_dragging", &WindowPlugin::act_on_window<&shell::ShellWindow::start_dragging>},
};

std::optional<CommandOutcome> WindowPlugin::outcome(const access::InvokeRequest& request) {
  // Breaks the build when the table and the granted commands fail the check, so a change to either
  // list has to be matched in the other.
  static_assert(answers_as_granted(access::kWindowCommands, kAnswers));
  const Answer* answer = find_handler(kAnswers, request.command);
  // No entry means the command is unknown here, which is different from a command that fails.
  if (answer == nullptr) return std::nullopt;
  return (this->**answer)(request);
}

CommandOutcome WindowPlugin::all_windows(const access::InvokeRequest&) {
  return nlohmann::json(windows_.labels());
}

CommandOutcome WindowPlugin::available_monitors(const access::InvokeRequest&) {
  nlohmann::json monitors = nlohmann::json::array();
  for (const window::Monitor& monitor : platform_.monitors()) {
    monitors.push_back(monitor_json(&monitor));
  }
  return monitors;
}

CommandOutcome WindowPlugin::primary_monitor(const access::InvokeRequest&) {
  // Kept in one expression: a temporary monitor list lives until its end, so a pointer into it is
  // still good while `monitor_json` reads it.
  return monitor_json(window::primary_monitor(platform_.monitors()));
}

CommandOutcome WindowPlugin::cursor_position(const access::InvokeRequest&) {
  const std::optional<window::PhysicalPoint> cursor = platform_.cursor_position();
  // A missing position is reported as an error, since any made-up coordinates would look like a
  // real place.
  if (!cursor) return util::Error{"the cursor position is not available"};
  return nlohmann::json{{"x", cursor->x}, {"y", cursor->y}};
}

CommandOutcome WindowPlugin::monitor_from_point(const access::InvokeRequest& request) {
  const bridge::CommandArguments arguments(request);
  const util::Result<double> x = arguments.number("x");
  // With both coordinates bad, the page hears only about `x`.
  if (!x) return x.error();
  const util::Result<double> y = arguments.number("y");
  if (!y) return y.error();
  const std::vector<window::Monitor> monitors = platform_.monitors();
  // Takes the first match in the platform's order, should the bounds of several monitors contain
  // the point.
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
  // Has to stay alive until the return, because `best` points into it.
  const std::vector<window::Monitor> monitors = platform_.monitors();
  const window::Monitor* best = nullptr;
  int64_t best_overlap = 0;
  for (const window::Monitor& monitor : monitors) {
    const int64_t shared = overlap(outer, monitor.bounds);
    // Starting from 0 with a strict comparison leaves out monitors that only touch the window, and
    // on a tie the earlier one stays. A window from x 1500 to 2300 shares 420 columns with a
    // monitor ending at 1920 and 380 with its right neighbour, so at equal height the left one
    // wins.
    if (shared > best_overlap) {
      best = &monitor;
      best_overlap = shared;
    }
  }
  return monitor_json(best);
}

// The pointer belongs to the registry; callers here use it within the same request and do not keep
// it.
util::Result<shell::ShellWindow*> WindowPlugin::target(const access::InvokeRequest& request) const {
  const util::Result<std::string> label =
      bridge::CommandArguments(request).text_or("label", request.window_label);
  // A failed read of the label ends the request; it does not fall back to the caller's window.
  if (!label) return label.error();
  shell::ShellWindow* window = windows_.find(label.value());
  if (window == nullptr) return util::Error{"window not found"};
  return window;
}

}  // namespace quarvex::commands
