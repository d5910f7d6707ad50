// PhysicsWorld: the rigid-body simulation behind the scene's RigidBody and Collider components.
// Bodies move in the board's x–y plane; lengths are world units, time seconds, angles radians
// here (components convert to degrees). The only implementation that ships is Box2D
// (physics/box2d); nothing outside that folder includes Box2D.
//
// Contract:
// - Handles are plain ids, checked by generation: a stale handle (destroyed body or shape) is
//   ignored by setters and reads as zero.
// - `step(dt)` advances by dt seconds, split internally into enough sub-steps that the fastest
//   body of a board (about 100 units/s) never tunnels through another body or a rail.
// - Contact-start and trigger-entry events found during a step are buffered and returned by
//   `events()` until the next step; nothing is called back from inside the step.
// - Changes asked for between steps take effect at the next step.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/math.h"

namespace engine {

struct BodyId {
  uint32_t index = 0;       // slot + 1; 0 is "no body"
  uint32_t generation = 0;
  constexpr bool valid() const { return index != 0; }
  constexpr bool operator==(const BodyId&) const = default;
};

struct ShapeId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool valid() const { return index != 0; }
  constexpr bool operator==(const ShapeId&) const = default;
};

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  Vec2 position;
  float angleRad = 0;
  float linearDamping = 0;   // velocity *= 1 / (1 + dt * damping) per step
  float angularDamping = 0.05f;
  // The board's own sliding friction beneath the damping: a constant deceleration (units/s²)
  // and spin deceleration (radians/s²) that bring a body fully to rest instead of letting it
  // creep on and on as damping alone would.
  float surfaceFriction = 0;
  float spinFriction = 0;
  bool bullet = false;       // continuous collision against other moving bodies
  bool fixedRotation = false;
  bool enabled = true;       // a disabled body takes no part in the simulation
  uint64_t user = 0;         // returned in events; the scene stores its object id here
};

enum class ShapeKind { Circle, Box };

struct ShapeDef {
  ShapeKind kind = ShapeKind::Circle;
  float radius = 0.5f;              // circle
  Vec2 halfExtents{0.5f, 0.5f};     // box, before the body's rotation
  Vec2 offset;                      // shape centre in the body's frame
  float density = 1;
  float friction = 0.1f;
  float restitution = 0.5f;         // a contact bounces with the smaller of its two shapes'
  bool sensor = false;              // a trigger: reports entries, never pushes
  bool enabled = true;              // a disabled shape neither collides nor triggers
  uint64_t user = 0;                // returned in events
};

enum class PhysicsEventKind { ContactBegin, TriggerEnter };

// One notification. For TriggerEnter, A is the sensor shape and B the shape that entered it.
// For ContactBegin the order of A and B carries no meaning.
struct PhysicsEvent {
  PhysicsEventKind kind = PhysicsEventKind::ContactBegin;
  uint64_t userBodyA = 0, userBodyB = 0;
  uint64_t userShapeA = 0, userShapeB = 0;
  float approachSpeed = 0;  // relative normal speed at the first touch, units/s (contacts only)
};

struct PhysicsSettings {
  int subSteps = 4;                  // least sub-steps per `step`; long steps are cut finer
  int velocityIterations = 8;
  int positionIterations = 3;
  float restitutionThreshold = 0.05f;  // slower contacts than this do not bounce
};

class PhysicsWorld {
 public:
  virtual ~PhysicsWorld() = default;

  virtual BodyId createBody(const BodyDef& def) = 0;
  virtual void destroyBody(BodyId body) = 0;  // also destroys its shapes
  virtual ShapeId addShape(BodyId body, const ShapeDef& def) = 0;
  virtual void destroyShape(ShapeId shape) = 0;

  virtual void setShapeEnabled(ShapeId shape, bool enabled) = 0;
  virtual void setShapeSensor(ShapeId shape, bool sensor) = 0;
  // Changes a circle's radius or a box's half extents (e.g. when an object is rescaled).
  virtual void setShapeSize(ShapeId shape, float radius, Vec2 halfExtents) = 0;
  virtual void setShapeMaterial(ShapeId shape, float friction, float restitution) = 0;

  virtual void setBodyEnabled(BodyId body, bool enabled) = 0;
  virtual void setBodyType(BodyId body, BodyType type) = 0;
  virtual void setTransform(BodyId body, Vec2 position, float angleRad) = 0;
  virtual Vec2 position(BodyId body) const = 0;
  virtual float angle(BodyId body) const = 0;
  // Both at once (the scene reads every moving body's pose after each step).
  virtual void pose(BodyId body, Vec2& position, float& angleRad) const = 0;
  virtual Vec2 linearVelocity(BodyId body) const = 0;
  virtual void setLinearVelocity(BodyId body, Vec2 v) = 0;
  virtual float angularVelocity(BodyId body) const = 0;  // radians/s
  virtual void setAngularVelocity(BodyId body, float w) = 0;
  virtual void setLinearDamping(BodyId body, float damping) = 0;
  // See BodyDef::surfaceFriction.
  virtual void setSurfaceFriction(BodyId body, float linear, float angular) = 0;
  virtual void setBullet(BodyId body, bool bullet) = 0;
  // Overrides the mass from the shapes' density (kg-like units; only dynamic bodies).
  virtual void setMass(BodyId body, float mass) = 0;
  virtual float mass(BodyId body) const = 0;
  // Instantaneous impulse at the body's centre: velocity changes by impulse / mass.
  // Ignored by static and kinematic bodies.
  virtual void applyImpulse(BodyId body, Vec2 impulse) = 0;

  // Advances the simulation; see the contract above.
  virtual void step(float dt) = 0;
  // Events of the last step, in the order found.
  virtual std::span<const PhysicsEvent> events() const = 0;
};

// Makes a new, empty world. Linked in from the backend (physics/box2d).
std::unique_ptr<PhysicsWorld> createPhysicsWorld(const PhysicsSettings& settings = {});

}  // namespace engine
