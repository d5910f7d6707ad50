#include "scenes/screen_anchor.h"

#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/scene/scene_object.h"

namespace scenes {

void ScreenAnchor::place() {
  const engine::Camera& cam = camera();
  // How far each visible edge lies beyond the reference view's (never inwards: the camera
  // always shows the whole reference view).
  const float extraX = cam.visibleHalfWidth() - cam.halfHeight * cam.referenceAspect;
  const float extraY = cam.visibleHalfHeight() - cam.halfHeight;
  engine::Vec3 now = object().localPosition();
  // Moved by the game's code since: that place is a reference-view one, not shifted yet.
  if (!(now == placed_)) applied_ = {0, 0};
  const float referenceX = now.x - applied_.x;
  const int h = horizontal == kBySide ? (referenceX > 0 ? 1 : referenceX < 0 ? -1 : 0) : horizontal;
  const float spareX = extraX > 0 ? extraX : 0;
  const engine::Vec2 shift{h * spareX * (1 - widen / 2), vertical * (extraY > 0 ? extraY : 0)};
  if (stretches) {
    engine::Vec3 scale = object().localScale();
    // Scaled by the game's code since: that is its reference width.
    if (scale.x != scaledTo_) grown_ = 0;
    const float grow = widen * spareX;
    if (grow != grown_) {
      scale.x += grow - grown_;
      object().setLocalScale(scale);
      grown_ = grow;
    }
    scaledTo_ = scale.x;
  }
  if (!(shift.x == applied_.x && shift.y == applied_.y)) {
    now = {now.x + shift.x - applied_.x, now.y + shift.y - applied_.y, now.z};
    object().setLocalPosition(now);
    applied_ = shift;
  }
  placed_ = now;
}

void anchorSides(engine::Scene& scene, float halfWidth, float widen) {
  auto beyond = [halfWidth](const engine::SceneObject* o) {
    const float x = o->position().x;
    return x > halfWidth || x < -halfWidth;
  };
  // A copy: anchoring adds components, not objects, but the list is the scene's.
  const std::vector<engine::SceneObject*> all = scene.objects();
  for (engine::SceneObject* o : all) {
    if (!beyond(o)) continue;
    bool under = false;
    for (const engine::SceneObject* p = o->parent(); p && !under; p = p->parent()) under = beyond(p);
    // By side: the game moves some of them to the other side (the shoot button of side 2).
    if (!under) anchor(*o, ScreenAnchor::kBySide, 0).getComponent<ScreenAnchor>()->widen = widen;
  }
}

engine::SceneObject& anchor(engine::SceneObject& o, int horizontal, int vertical) {
  ScreenAnchor& a = o.addComponent<ScreenAnchor>();
  a.horizontal = horizontal;
  a.vertical = vertical;
  return o;
}

void anchorNamed(engine::Scene& scene, std::initializer_list<std::string_view> names, int horizontal, int vertical) {
  for (std::string_view name : names)
    for (const std::string& n : {std::string(name), std::string(name) + "-En", std::string(name) + "-Ar"})
      // Only top-level ones: a button's own captions (name-En under name) move with it.
      if (engine::SceneObject* o = scene.findByNameIncludingInactive(n); o && !o->parent())
        anchor(*o, horizontal, vertical);
}

}  // namespace scenes
