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
  // Whether a man whose last physics step began at `from` (world) moving at `velocity`, untouched
  // by anything but the rails since, drops in on that path (catchesStep below).
  bool catchesStepFrom(engine::Vec3 from, engine::Vec3 velocity) const;
  // The catch for a centre at `offset` from the hole's centre moving at `velocity`: it drops
  // when its straight path keeps it over the hole for the drop time, or runs into the rails
  // behind the hole while over it.
  static bool catches(engine::Vec2 offset, engine::Vec2 velocity, engine::Vec2 corner, float cornerReach);

  // The catch judged on the path a man was on when the physics step that reported its entry
  // began: from `from` (its centre then, from the hole's centre) at `velocity`, straight, since
  // nothing but the rails touched it in that step. A fast man can cross into the hole, strike
  // both rails behind it and be heading out again within one step, so its state after the step
  // no longer shows where it was going. False for a man not heading for the hole then.
  static bool catchesStep(engine::Vec2 from, engine::Vec2 velocity, engine::Vec2 corner, float cornerReach);

  void onTriggerEnter(engine::Collider& other) override;

  // Under the Classic rules the pocket takes the striker too, by the same catch.
  static bool isStriker(const engine::SceneObject& o);

  // Index in `lights` for a pocket name, or −1 for any other name.
  static int lightIndexForName(const std::string& pocketName);

 private:
  engine::Task flash(engine::SceneObject* light);
  void takeStriker(engine::SceneObject& striker);
};
