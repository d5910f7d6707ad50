// PocketScript: flashes the pocket's light for 1.5 s when a piece ("ball") drops in. The
// pocket's own name ("LeftTop", "RightTop", "RightBottom", "LeftBottom") picks its entry of
// `lights`; every pocket refers to the same four lights.
#pragma once

#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/tasks/task.h"

class PocketScript final : public engine::Component {
 public:
  static constexpr double kLightSeconds = 1.5;

  // 0 "LeftTop", 1 "RightTop", 2 "RightBottom", 3 "LeftBottom" (editor).
  std::vector<engine::SceneObject*> lights;

  void onTriggerEnter(engine::Collider& other) override;

  // Index in `lights` for a pocket name, or −1 for any other name.
  static int lightIndexForName(const std::string& pocketName);

 private:
  engine::Task flash(engine::SceneObject* light);
};
