// RigidBody: makes its object a moving body of the scene's physics world. Without one, an
// object's colliders are static (rails, pockets).
//
// Settings may be set before the scene opens; after that the setters reach the body at once.
// Velocities are world units per second; angular velocity degrees per second about z.
#pragma once

#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {

class RigidBody final : public CopyableComponent<RigidBody> {
 public:
  float mass = 1;
  float drag = 0;            // linear damping: v *= 1 / (1 + dt * drag) per step
  float angularDrag = 0.05f;
  // The surface's sliding friction: a constant deceleration in units/s², and of spin in
  // degrees/s² (see BodyDef::surfaceFriction).
  float surfaceFriction = 0;
  float spinFriction = 0;
  bool isKinematic = false;  // moved only by code, deaf to impulses and contacts' pushes
  bool bullet = false;       // continuous collision against other moving bodies
  bool freezeRotation = false;

  void setDrag(float value);
  void setSurfaceFriction(float linear, float spinDegrees);
  void setIsKinematic(bool kinematic);
  void setBullet(bool on);
  void setMass(float value);
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  float angularVelocity() const;
  void setAngularVelocity(float degPerSecond);
  // Instantaneous impulse at the centre: velocity changes by impulse / mass. Ignored while
  // kinematic.
  void addImpulse(Vec3 impulse);

  BodyId body() const { return body_; }
  // Applies the mass again after shapes were added (shapes reset the mass from density).
  void applyMass();

  void awake() override;

  RigidBody() = default;
  // Copies the settings; the copy gets its own body when it wakes.
  RigidBody(const RigidBody& other);

 private:
  PhysicsWorld* world() const;
  BodyId body_;
};

}  // namespace engine
