// PlayerMove: the placement handle. The player drags it sideways along side 1's baseline
// (only x changes) within the baseline's span, and the Shoot button is hidden while the handle
// lies too close to a carrom man.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class PlayerMove : public engine::Component {
 public:
  // The baseline's span along x, world units.
  static constexpr float kMinX = -4.82f;
  static constexpr float kMaxX = 4.82f;
  // Each frame the Shoot button is hidden while a man is closer than this.
  static constexpr float kHideDistance = 1.3f;
  // On release the Shoot button is shown when no man is closer than this.
  static constexpr float kReleaseDistance = 0.8f;

  // Editor settings.
  std::vector<engine::SceneObject*> Geetiyan;  // the carrom men; entries 0..18 are read
  engine::SceneObject* ShootButton = nullptr;

  // State.
  float Distance = 0;   // last distance computed between the handle and a man
  engine::Vec3 move;    // last world point computed from the pointer

  void update() override;
  void onPointerDrag() override;
  void onPointerUp() override;

  // The handle's range on screen, in pixels, for the scene camera at the handle's y.
  engine::Vec2 screenRangeX() const;
};
