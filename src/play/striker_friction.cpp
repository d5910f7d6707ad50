#include "play/striker_friction.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"
#include "play/striker_physics.h"

void StrikerFriction::lateUpdate() {
  // Components are never taken off an object, so the body found stays the striker's.
  if (body_ == nullptr) body_ = object().getComponent<engine::RigidBody>();
  engine::RigidBody* const body = body_;
  if (body == nullptr) return;
  const float wanted = body->velocity().length() < kSlowSpeed ? kSlowDrag : StrikerPhysics::kDrag;
  if (body->drag != wanted) body->setDrag(wanted);
}
