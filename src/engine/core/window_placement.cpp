#include "engine/core/window_placement.h"

#include <algorithm>
#include <cmath>

namespace engine {

DisplayRect firstWindowPlacement(DisplayRect usable, std::optional<DisplayRect> asked) {
  const int areaW = std::max(1, usable.width);
  const int areaH = std::max(1, usable.height);
  int w = 0, h = 0;
  if (asked) {
    w = asked->width;
    h = asked->height;
  } else {
    // The width that 90% of each side allows at 16:9, then the height that width gives (which
    // stays within 90% of the height, as the width came from it).
    const double byWidth = areaW * 0.9;
    const double byHeight = areaH * 0.9 * 16.0 / 9.0;
    w = static_cast<int>(std::floor(std::min(byWidth, byHeight)));
    h = static_cast<int>(std::floor(w * 9.0 / 16.0));
  }
  w = std::clamp(w, std::min(kMinWindowWidth, areaW), areaW);
  h = std::clamp(h, std::min(kMinWindowHeight, areaH), areaH);
  return {usable.x + (areaW - w) / 2, usable.y + (areaH - h) / 2, w, h};
}

}  // namespace engine
