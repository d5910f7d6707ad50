// PocketScript: flashes the pocket's light for 1.5 s when a piece ("ball") drops in. The
// pocket's own name ("LeftTop", "RightTop", "RightBottom", "LeftBottom") picks its entry of
// `lights`; every pocket refers to the same four lights.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/tasks/task.h"
#include "match/board_geometry.h"

class PocketScript final : public engine::Component {
 public:
  static constexpr double kLightSeconds = 1.5;

  // 0 "LeftTop", 1 "RightTop", 2 "RightBottom", 3 "LeftBottom" (editor).
  std::vector<engine::SceneObject*> lights;
  // The corner behind the hole (editor): its direction from the hole's centre as signs
  // (±1, ±1), and how far past the centre towards it a man's centre can go before its edge
  // meets the rails.
  engine::Vec2 corner{-1, -1};
  float cornerReach = geometry::kCornerReach;

  // Whether `piece`, just entered the trigger, drops in (see BoardFeel's catch).
  bool catches(const engine::SceneObject& piece) const;
  // The catch for a centre at `offset` from the hole's centre moving at `velocity`: it drops
  // when its straight path keeps it over the hole for the drop time, or runs into the rails
  // behind the hole while over it.
  static bool catches(engine::Vec2 offset, engine::Vec2 velocity, engine::Vec2 corner, float cornerReach);

  void onTriggerEnter(engine::Collider& other) override;

  // Under the Classic rules the pocket takes the striker too, by the same catch.
  static bool isStriker(const engine::SceneObject& o);

  // Index in `lights` for a pocket name, or −1 for any other name.
  static int lightIndexForName(const std::string& pocketName);

 private:
  engine::Task flash(engine::SceneObject* light);
  void takeStriker(engine::SceneObject& striker);
};
