#include "play/striker_friction.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"
#include "play/striker_physics.h"

void StrikerFriction::lateUpdate() {
  auto* body = object().getComponent<engine::RigidBody>();
  if (body == nullptr) return;
  const float wanted = body->velocity().length() < kSlowSpeed ? kSlowDrag : StrikerPhysics::kDrag;
  if (body->drag != wanted) body->setDrag(wanted);
}
