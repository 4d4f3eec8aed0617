/*
 * Checks plan_window, which turns a configuration entry, the monitors and the frame's insets into
 * a class name, style flags and a placement. The tests share one frame and, but for the last, one
 * pair of monitors, so the expected numbers follow from those constants. Sizes come in logical and
 * physical units, joined by the scale of the chosen monitor.
 */
#include "window/window_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "window_test_entry.h"

namespace quarvex::window {
namespace {

// Takes 40 physical pixels off the bottom for the work area: the 1080 high monitor leaves 1040 and
// the 1620 high one 1580. The origin stays the same.
Monitor monitor(PhysicalRect bounds, double scale, bool primary = false) {
  PhysicalRect work = bounds;
  work.size.height -= 40;
  return Monitor{.name = std::nullopt,
                 .bounds = bounds,
                 .work_area = work,
                 .scale_factor = scale,
                 .primary = primary};
}

// Physical pixels around the client area. The expected placements add 16 to the width, left plus
// right, and 31 to the height, the top inset by itself: an 800 by 600 client counts as 816 by 631.
const FrameInsets kFrame{.left = 8, .top = 31, .right = 8, .bottom = 8};

// A 150 % monitor on the left, the primary 100 % monitor on its right.
const std::vector<Monitor> kMonitors = {
    monitor({{-2880, 0}, {2880, 1620}}, 1.5),
    monitor({{0, 0}, {1920, 1080}}, 1.0, true),
};

TEST(WindowPlan, StylesFollowTheEntrysSwitches) {
  const app::WindowConfig main_entry;
  const app::WindowConfig fixed_on_top =
      window_entry(R"({"resizable": false, "alwaysOnTop": true})");
  const app::WindowConfig bare_child = window_entry(
      R"({"maximizable": false, "minimizable": false, "parent": "main",
          "windowClassname": "Child Class"})");

  struct Case {
    const char* name;
    // A reference, so the entries must be locals that outlive the table.
    const app::WindowConfig& config;
    std::string class_name;
    FlagSet<WindowStyle> styles;
    FlagSet<ExtendedStyle> extended;
  };
  // resizable false drops kSizeBox but leaves kMaximizeBox, and the entry with a parent has no
  // kAppWindow.
  const Case cases[] = {
      {"main entry",
       main_entry,
       "Shell Window",
       {WindowStyle::kCaption, WindowStyle::kSystemMenu, WindowStyle::kClipSiblings,
        WindowStyle::kSizeBox, WindowStyle::kMaximizeBox, WindowStyle::kMinimizeBox},
       {ExtendedStyle::kAcceptFiles, ExtendedStyle::kWindowEdge, ExtendedStyle::kAppWindow}},
      {"non-resizable, always on top",
       fixed_on_top,
       "Shell Window",
       {WindowStyle::kCaption, WindowStyle::kSystemMenu, WindowStyle::kClipSiblings,
        WindowStyle::kMaximizeBox, WindowStyle::kMinimizeBox},
       {ExtendedStyle::kAcceptFiles, ExtendedStyle::kWindowEdge, ExtendedStyle::kAppWindow,
        ExtendedStyle::kTopmost}},
      {"child with its own class",
       bare_child,
       "Child Class",
       {WindowStyle::kCaption, WindowStyle::kSystemMenu, WindowStyle::kClipSiblings,
        WindowStyle::kSizeBox},
       {ExtendedStyle::kAcceptFiles, ExtendedStyle::kWindowEdge}},
  };
  for (const Case& c : cases) {
    const WindowPlan plan = plan_window(c.config, kMonitors, kFrame);
    EXPECT_EQ(plan.class_name, c.class_name) << c.name;
    EXPECT_TRUE(plan.styles == c.styles) << c.name;
    EXPECT_TRUE(plan.extended_styles == c.extended) << c.name;
  }
}

// client is in logical units and physical is that size times scale. An empty position means that
// the plan names no place.
struct PlacementCase {
  const char* name;
  app::WindowConfig config;
  double scale;
  LogicalSize client;
  PhysicalSize physical;
  std::optional<PhysicalPosition> position;
};

TEST(WindowPlan, PlacementScalesClampsAndPositions) {
  // A point is scaled along with the size: -1000, 100 at 1.5 becomes -1500, 150, which lies on the
  // left monitor. In the last row the width 2000 scales to 3000 and is cut to 2880 - 16 = 2864.
  // The framed window then fills the work area's width, so x is -2880, and y is 649 / 2 = 324 in
  // whole pixels.
  const PlacementCase cases[] = {
      {"no position: primary monitor, system default place",
       {},
       1.0,
       {800, 600},
       {800, 600},
       std::nullopt},
      {"point on the 150 % monitor",
       window_entry(R"({"x": -1000, "y": 100})"),
       1.5,
       {800, 600},
       {1200, 900},
       PhysicalPosition{-1500, 150}},
      {"point outside every monitor keeps the primary scale",
       window_entry(R"({"x": 5000, "y": 10})"),
       1.0,
       {800, 600},
       {800, 600},
       PhysicalPosition{5000, 10}},
      {"a lone coordinate is no position",
       window_entry(R"({"x": 100})"),
       1.0,
       {800, 600},
       {800, 600},
       std::nullopt},
      {"clamped to the limits, the minimum winning",
       window_entry(R"({"minWidth": 900, "maxWidth": 850, "maxHeight": 500})"),
       1.0,
       {900, 500},
       {900, 500},
       std::nullopt},
      {"centred in the work area with the frame",
       window_entry(R"({"center": true})"),
       1.0,
       {800, 600},
       {800, 600},
       PhysicalPosition{(1920 - 816) / 2, (1040 - 631) / 2}},
      {"too tall for the work area less the margin",
       window_entry(R"({"height": 1200, "preventOverflow": {"width": 100, "height": 40}})"),
       1.0,
       {800, 1040 - 40 - 31},
       {800, 969},
       std::nullopt},
      {"overflow switch off changes nothing",
       window_entry(R"({"height": 1200, "preventOverflow": false})"),
       1.0,
       {800, 1200},
       {800, 1200},
       std::nullopt},
      {"both, on the monitor of the position",
       window_entry(
           R"({"x": -1000, "y": 0, "width": 2000, "center": true, "preventOverflow": true})"),
       1.5,
       {(2880 - 16) / 1.5, 600},
       {2864, 900},
       PhysicalPosition{-2880, (1580 - 931) / 2}},
  };
  for (const PlacementCase& c : cases) {
    const Placement placement = plan_window(c.config, kMonitors, kFrame).placement;
    // Ends the whole test when no monitor was chosen, since the next line reads through it.
    ASSERT_TRUE(placement.monitor) << c.name;
    EXPECT_EQ(placement.monitor->scale_factor, c.scale) << c.name;
    EXPECT_EQ(placement.client_size, c.client) << c.name;
    EXPECT_EQ(placement.physical_client_size, c.physical) << c.name;
    EXPECT_EQ(placement.position, c.position) << c.name;
  }
}

// With an empty monitor list there is no work area to centre in, so the position stays empty
// although center is true, and 800 by 600 is the same in both units.
TEST(WindowPlan, WithoutMonitorsTheScaleIsOneAndCenteringIsLeftOut) {
  app::WindowConfig config;
  config.center = true;
  const Placement placement = plan_window(config, {}, kFrame).placement;
  EXPECT_FALSE(placement.monitor);
  EXPECT_EQ(placement.physical_client_size, (PhysicalSize{800, 600}));
  EXPECT_FALSE(placement.position);
}

}  // namespace
}  // namespace quarvex::window
