#include "engine/ui/button.h"

#include <cmath>

#include "engine/scene/scene_object.h"

namespace engine {

bool Button::containsPoint(Vec2 world) const {
  const SceneObject& o = object();
  const Vec3 p = o.position();
  const Vec3 s = o.lossyScale();
  const float a = -o.eulerAngles().z * kDegToRad;
  const float dx = world.x - p.x, dy = world.y - p.y;
  const float lx = dx * std::cos(a) - dy * std::sin(a);
  const float ly = dx * std::sin(a) + dy * std::cos(a);
  return std::fabs(lx) <= std::fabs(s.x * size.x) * 0.5f && std::fabs(ly) <= std::fabs(s.y * size.y) * 0.5f;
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
