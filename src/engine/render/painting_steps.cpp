#include "engine/render/painting_steps.h"

#include <algorithm>

namespace engine {

PaintingSteps& PaintingSteps::then(std::function<void(Image&)> paint) {
  steps_.then([image = image_.get(), paint = std::move(paint)] { paint(*image); });
  return *this;
}

PaintingSteps& PaintingSteps::thenRows(int rows, int columns, std::function<void(Image&, int, int)> paint) {
  if (rows <= 0) return *this;
  const size_t width = static_cast<size_t>(std::max(columns, 1));
  // In one go a layer is split over the cores from 64K pixels: below that, starting threads costs
  // more than it saves.
  constexpr size_t kSplitPixels = 64 * 1024;
  steps_.thenIndependent(static_cast<size_t>(rows), std::max<size_t>(1, kPixelsPerStep / width),
                         (kSplitPixels + width - 1) / width,
                         [image = image_.get(), paint = std::move(paint)](size_t begin, size_t end) {
                           paint(*image, static_cast<int>(begin), static_cast<int>(end));
                         });
  return *this;
}

Image PaintingSteps::finish() {
  steps_.finish();
  return std::move(*image_);
}

}  // namespace engine
