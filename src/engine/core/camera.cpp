/*
 * Converts between screen pixels and world units with one scale for both axes, derived from the
 * viewport and the reference view.
 */
#include "engine/core/camera.h"

#include <algorithm>

namespace engine {

void Camera::setViewport(int widthPx, int heightPx) {
  // At least 1, so a minimised window cannot cause a division by zero.
  width_ = std::max(1, widthPx);
  height_ = std::max(1, heightPx);
}

// With the default fields, a 1000 by 1000 viewport gives 10.8 * (16/9) / 1 = 19.2, and the half
// width stays 19.2 too.
float Camera::visibleHalfHeight() const {
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  // Narrower than the reference: keep the full reference width, show more height.
  return aspect >= referenceAspect ? halfHeight : halfHeight * referenceAspect / aspect;
}

float Camera::visibleHalfWidth() const {
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  return visibleHalfHeight() * aspect;
}

float Camera::pixelsPerUnit() const { return static_cast<float>(height_) / (2.0f * visibleHalfHeight()); }

Vec3 Camera::screenToWorld(Vec2 p, float worldZ) const {
  const float ppu = pixelsPerUnit();
  return {center.x + (p.x - width_ * 0.5f) / ppu, center.y + (p.y - height_ * 0.5f) / ppu, worldZ};
}

Vec2 Camera::worldToScreen(Vec3 w) const {
  const float ppu = pixelsPerUnit();
  return {(w.x - center.x) * ppu + width_ * 0.5f, (w.y - center.y) * ppu + height_ * 0.5f};
}

}  // namespace engine
