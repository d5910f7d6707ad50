// Where the game's window first opens on a display: a pure function of the display's usable area
// (and of a size asked for on the command line), so that it can be checked for any display.
#pragma once

#include <optional>

namespace engine {

struct DisplayRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const DisplayRect&) const = default;
};

// The smallest window the game lays out in (16:9 at a phone's smallest landscape).
inline constexpr int kMinWindowWidth = 480;
inline constexpr int kMinWindowHeight = 270;

// The first window on `usable` (the display's area outside task bars, in screen coordinates):
// without `asked`, the largest 16:9 window within 90% of the area's width and height; with it,
// that size, made no larger than the area. Either way at least the minimum size where the
// area has room, centred on the area and never past its edges.
DisplayRect firstWindowPlacement(DisplayRect usable, std::optional<DisplayRect> asked = std::nullopt);

}  // namespace engine
