/*
 * Keeps the settings in plain fields and mirrors them into a body of the physics world. Until
 * awake() has run there is no body, so a changed setting is only stored, and awake() sends the
 * stored values. After that a setter stores its value and forwards it in the same call. Velocities
 * are not stored here: before awake() they read as zero and writes to them are lost.
 */
#include "engine/physics/rigid_body.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

PhysicsWorld* RigidBody::world() const {
  // Tested before object() and its scene are touched, so callers can take null to mean "not awake
  // yet".
  if (!body_.valid()) return nullptr;
  return &object().scene().physics();
}

void RigidBody::awake() {
  body_ = object().scene().ensureBody(object());
  // A collider added before this component made the body static; it moves now.
  PhysicsWorld& w = object().scene().physics();
  w.setBodyType(body_, isKinematic ? BodyType::Kinematic : BodyType::Dynamic);
  w.setLinearDamping(body_, drag);
  w.setSurfaceFriction(body_, surfaceFriction, spinFriction * kDegToRad);
  w.setBullet(body_, bullet);
  applyMass();
}

// body_ is not copied and starts invalid; otherwise the copy's setters would steer the original's
// body.
RigidBody::RigidBody(const RigidBody& other)
    : CopyableComponent<RigidBody>(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      surfaceFriction(other.surfaceFriction),
      spinFriction(other.spinFriction),
      isKinematic(other.isKinematic),
      bullet(other.bullet),
      freezeRotation(other.freezeRotation) {}

void RigidBody::applyMass() {
  // A mass of zero or less is not sent, so the body keeps the mass it has.
  if (PhysicsWorld* w = world(); w && mass > 0) w->setMass(body_, mass);
}

void RigidBody::setDrag(float value) {
  drag = value;
  if (PhysicsWorld* w = world()) w->setLinearDamping(body_, value);
}

void RigidBody::setSurfaceFriction(float linear, float spinDegrees) {
  surfaceFriction = linear;
  spinFriction = spinDegrees;
  if (PhysicsWorld* w = world()) w->setSurfaceFriction(body_, linear, spinDegrees * kDegToRad);
}

void RigidBody::setIsKinematic(bool kinematic) {
  isKinematic = kinematic;
  if (PhysicsWorld* w = world()) {
    w->setBodyType(body_, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
    // The world takes a mass only for dynamic bodies, so one set while kinematic is sent again
    // here.
    if (!kinematic) applyMass();
  }
}

void RigidBody::setBullet(bool on) {
  bullet = on;
  if (PhysicsWorld* w = world()) w->setBullet(body_, on);
}

void RigidBody::setMass(float value) {
  mass = value;
  applyMass();
}

Vec3 RigidBody::velocity() const {
  const PhysicsWorld* w = world();
  if (!w) return {};
  const Vec2 v = w->linearVelocity(body_);
  return {v.x, v.y, 0};
}

void RigidBody::setVelocity(Vec3 v) {
  if (PhysicsWorld* w = world()) w->setLinearVelocity(body_, v.xy());
}

float RigidBody::angularVelocity() const {
  const PhysicsWorld* w = world();
  return w ? w->angularVelocity(body_) * kRadToDeg : 0.0f;
}

void RigidBody::setAngularVelocity(float degPerSecond) {
  if (PhysicsWorld* w = world()) w->setAngularVelocity(body_, degPerSecond * kDegToRad);
}

void RigidBody::addImpulse(Vec3 impulse) {
  if (isKinematic) return;
  if (PhysicsWorld* w = world()) w->applyImpulse(body_, impulse.xy());
}

}  // namespace engine
