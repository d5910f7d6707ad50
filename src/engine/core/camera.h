// Camera: the scene's orthographic view of the board plane. The camera looks along +z from
// in front of everything (smaller z is nearer). Screen points are pixels with the origin at the
// bottom-left corner and y up; a window backend flips its own y to match.
//
// The view always shows the reference rectangle (16:9, `halfHeight` tall above and below the
// centre): on a wider screen more is shown left and right, on a narrower one above and below.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Camera {
 public:
  Vec2 center{0, 0};
  float halfHeight = 10.8f;          // half the reference view's height, world units
  float referenceAspect = 16.0f / 9.0f;

  void setViewport(int widthPx, int heightPx);
  int viewportWidth() const { return width_; }
  int viewportHeight() const { return height_; }

  // Half the shown height and width in world units for the current viewport.
  float visibleHalfHeight() const;
  float visibleHalfWidth() const;
  float pixelsPerUnit() const;

  // Screen pixel to the world point at depth `worldZ`.
  Vec3 screenToWorld(Vec2 screenPx, float worldZ) const;
  // World point to screen pixel (z is ignored).
  Vec2 worldToScreen(Vec3 world) const;

  // Same view: same centre, height, aspect and viewport.
  bool operator==(const Camera&) const = default;

 private:
  int width_ = 1280;
  int height_ = 720;
};

}  // namespace engine
