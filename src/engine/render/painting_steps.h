// PaintingSteps: a picture painted as steps on one image (layers one after another, a long layer
// a band of rows at a time), so that it can be painted in one go or a few milliseconds at a time
// (see StepList). The pixels are the same either way.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/step_list.h"
#include "engine/render/image.h"

namespace engine {

class PaintingSteps {
 public:
  // Rows of a layer painted in one step: about this many pixels (a few milliseconds of the
  // costliest layer, the wood grain, on a slow phone).
  static constexpr int kPixelsPerStep = 8 * 1024;

  // Paints on `canvas` (a blank image of the picture's size, usually).
  explicit PaintingSteps(Image canvas) : image_(std::make_unique<Image>(std::move(canvas))) {}

  // A layer painted in one step.
  PaintingSteps& then(std::function<void(Image&)> paint);
  // A layer of `rows` rows of `columns` pixels each, painted `paint(image, yBegin, yEnd)` a band
  // of rows a step; in one go its bands are spread over the machine's cores. Each band must read
  // and write only its own rows (of the picture, or of an image of the layer's own), so bands can
  // run in any order or at once.
  PaintingSteps& thenRows(int rows, int columns, std::function<void(Image&, int yBegin, int yEnd)> paint);

  bool done() const { return steps_.done(); }
  // Paints the next step.
  void step() { steps_.step(); }
  size_t stepCount() const { return steps_.stepCount(); }
  // Paints what is left in one go and gives the picture (the painting is spent).
  Image finish();

 private:
  std::unique_ptr<Image> image_;  // its own place, so the steps' pointer to it survives a move
  StepList steps_;
};

}  // namespace engine
