/*
 * Tests points against a widget's scaled rectangle and turns completed taps into handler calls.
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/scene/scene_object.h"

namespace engine {

bool Button::containsPoint(Vec2 world) const {
  const SceneObject& o = object();
  const Vec3 s = o.lossyScale();
  const Vec2 local = o.planeOffset(world);
  // Scale -2 times size 1 reaches 1 each way: fabs keeps mirrored widgets hittable.
  return std::fabs(local.x) <= std::fabs(s.x * size.x) * 0.5f && std::fabs(local.y) <= std::fabs(s.y * size.y) * 0.5f;
}

void Button::click() {
  if (onClick) onClick();
}

void Toggle::setIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  if (onValueChanged) onValueChanged(on);
}

void Toggle::click() { setIsOn(!isOn_); }

}  // namespace engine
