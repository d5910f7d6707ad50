// The window's first size and place on displays of common sizes, with and without a size asked
// for: fitted at 16:9 within 90% of the display, centred, never past the display's edges.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/window_placement.h"

namespace enginetest {
namespace {

using engine::DisplayRect;

struct Case {
  const char* name;
  DisplayRect usable;
  std::optional<DisplayRect> asked;
  DisplayRect expected;
};

TEST(WindowPlacementTest, FirstWindowOnEachDisplay) {
  const Case cases[] = {
      // 90% of the width limits a 4:3 display: the window must not start left of it.
      {"1024x768", {0, 0, 1024, 768}, std::nullopt, {51, 125, 921, 518}},
      {"1280x720", {0, 0, 1280, 720}, std::nullopt, {64, 36, 1152, 648}},
      {"1366x768", {0, 0, 1366, 768}, std::nullopt, {69, 39, 1228, 690}},
      {"1920x1080", {0, 0, 1920, 1080}, std::nullopt, {96, 54, 1728, 972}},
      // A wide display: the height limits, and the window is no small one.
      {"2400x1080", {0, 0, 2400, 1080}, std::nullopt, {336, 54, 1728, 972}},
      {"2560x1600", {0, 0, 2560, 1600}, std::nullopt, {128, 152, 2304, 1296}},
      // A second display right of the first, under a panel: its own area, its own origin.
      {"second display with a panel", {1920, 28, 1920, 1052}, std::nullopt, {2038, 81, 1683, 946}},
      {"asked size that fits", {0, 0, 1920, 1080}, DisplayRect{0, 0, 1024, 768}, {448, 156, 1024, 768}},
      {"asked size too wide for the display", {0, 0, 1024, 768}, DisplayRect{0, 0, 1280, 720}, {0, 24, 1024, 720}},
      {"asked size below the smallest", {0, 0, 1280, 720}, DisplayRect{0, 0, 100, 50}, {400, 225, 480, 270}},
      {"display smaller than the smallest window", {0, 0, 400, 300}, std::nullopt, {0, 15, 400, 270}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayRect r = engine::firstWindowPlacement(c.usable, c.asked);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
    // Whole on the display, whatever was asked.
    EXPECT_GE(r.x, c.usable.x);
    EXPECT_GE(r.y, c.usable.y);
    EXPECT_LE(r.x + r.width, c.usable.x + c.usable.width);
    EXPECT_LE(r.y + r.height, c.usable.y + c.usable.height);
  }
}

}  // namespace
}  // namespace enginetest
