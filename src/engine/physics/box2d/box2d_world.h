// Box2dWorld: the PhysicsWorld on Box2D 2.4, with zero gravity for the top-down board.
//
// Choices this backend makes where the PhysicsWorld contract leaves room:
// - Sub-steps: `step(dt)` runs at least `settings.subSteps` Box2D steps of equal length, and more
//   when dt is long, so that no sub-step exceeds kMaxSubStepSeconds (5 ms). That keeps a
//   150 units/s man under Box2D's 2-units-per-step translation cap (which would silently slow
//   it) and moving less than a man's diameter per sub-step.
// - Materials: a contact's friction is the geometric mean of its two shapes' (Box2D's rule);
//   its restitution is the smaller of the two, so a lively coin still loses speed on a dead rail.
// - Entries: a TriggerEnter or ContactBegin is reported when two shapes start touching, once,
//   until they stop touching. Rebuilding a shape (setShapeSize) or changing a body's type
//   while touching does not start a new entry. Disabling a shape or body ends its entries;
//   enabling it again while overlapping starts new ones. Two sensors touching give one
//   TriggerEnter each way. As in Box2D, only pairs with at least one dynamic body touch.
// - setMass on a body that is not dynamic is remembered and applies once it becomes dynamic;
//   the set mass survives added, resized and re-enabled shapes. A mass <= 0 returns the body
//   to the mass of its shapes' density. As in Box2D, a sensor's density counts toward that
//   mass and a disabled shape's does not.
// - Sizes below Box2D's linear slop (0.005 units) are raised to it. Non-finite or negative
//   inputs, which Box2D would abort on, are ignored by setters and replaced by zero (sizes: the
//   least size) in definitions.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/physics_world.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;

namespace engine {

// The board's friction on one moving body over `dt`: `linear` units/s² off its speed and
// `angular` radians/s² off its spin, never reversing either (a body slower than that stops
// dead). Static, kinematic, sleeping and disabled bodies are left alone. The world applies it
// after every sub-step; a bare Box2D world that must move as the game's does can call it too.
void rubOnBoard(b2Body& body, float linear, float angular, float dt);

// Whether this build replaced Box2D's step timers with silent ones (see box2d_world.cpp); the
// step's b2Profile then reads zero.
bool box2dTimersSilenced();

class Box2dWorld final : public PhysicsWorld {
 public:
  static constexpr float kMaxSubStepSeconds = 0.005f;
  // Upper bound of sub-steps for one `step`, so one long hitch cannot stall the frame for ever.
  static constexpr int kMaxSubSteps = 64;

  explicit Box2dWorld(const PhysicsSettings& settings);
  ~Box2dWorld() override;
  Box2dWorld(const Box2dWorld&) = delete;
  Box2dWorld& operator=(const Box2dWorld&) = delete;

  BodyId createBody(const BodyDef& def) override;
  void destroyBody(BodyId body) override;
  ShapeId addShape(BodyId body, const ShapeDef& def) override;
  void destroyShape(ShapeId shape) override;

  void setShapeEnabled(ShapeId shape, bool enabled) override;
  void setShapeSensor(ShapeId shape, bool sensor) override;
  void setShapeSize(ShapeId shape, float radius, Vec2 halfExtents) override;
  void setShapeMaterial(ShapeId shape, float friction, float restitution) override;

  void setBodyEnabled(BodyId body, bool enabled) override;
  void setBodyType(BodyId body, BodyType type) override;
  void setTransform(BodyId body, Vec2 position, float angleRad) override;
  Vec2 position(BodyId body) const override;
  float angle(BodyId body) const override;
  void pose(BodyId body, Vec2& position, float& angleRad) const override;
  Vec2 linearVelocity(BodyId body) const override;
  void setLinearVelocity(BodyId body, Vec2 v) override;
  float angularVelocity(BodyId body) const override;
  void setAngularVelocity(BodyId body, float w) override;
  void setLinearDamping(BodyId body, float damping) override;
  void setSurfaceFriction(BodyId body, float linear, float angular) override;
  void setBullet(BodyId body, bool bullet) override;
  void setMass(BodyId body, float mass) override;
  float mass(BodyId body) const override;
  void applyImpulse(BodyId body, Vec2 impulse) override;

  void step(float dt) override;
  std::span<const PhysicsEvent> events() const override { return events_; }

  // Number of Box2D steps `step(dt)` runs (see the top of this file).
  int subStepCount(float dt) const;

 private:
  class ContactRecorder;

  static constexpr uint32_t kNoSlot = UINT32_MAX;

  struct BodySlot {
    b2Body* body = nullptr;  // owned by world_; null while the slot is free
    uint32_t generation = 1;
    uint64_t user = 0;
    float massOverride = 0;         // > 0 once setMass asked for a mass
    std::vector<uint32_t> shapes;   // slots of the body's shapes, in the order added
  };

  // A body with surface friction, with what it needs each sub-step side by side: the friction
  // pass touches these entries and the bodies only.
  struct Rubbing {
    uint32_t slot;
    b2Body* body;
    float linear;   // units/s², see BodyDef::surfaceFriction
    float angular;  // radians/s²
  };

  struct ShapeSlot {
    b2Fixture* fixture = nullptr;  // owned by world_; null while disabled or free
    uint32_t body = kNoSlot;       // owning body's slot; kNoSlot while the slot is free
    uint32_t generation = 1;
    ShapeDef def;                  // kept current, so a disabled shape can be rebuilt
  };

  // Two shapes that were touching when Box2D dropped their contact because we rebuilt a
  // fixture or changed a body's type. Box2D will report them touching again; that report is
  // swallowed, since for the game the touch never ended.
  struct CarriedPair {
    ShapeId a, b;
  };

  BodySlot* liveBody(BodyId id);
  const BodySlot* liveBody(BodyId id) const;
  ShapeSlot* liveShape(ShapeId id);
  ShapeId shapeIdOf(b2Fixture* fixture) const;

  b2Fixture* createFixture(uint32_t shapeSlot);
  void destroyFixture(ShapeSlot& shape);
  // Reapplies a set mass after Box2D recomputed the body's mass from density.
  void applyMass(BodySlot& body);
  // Wakes every body whose shapes may overlap the fixture: a sleeping body is not tested
  // against new or changed shapes, so it would miss a pocket that appeared around it.
  void wakeAround(b2Fixture* fixture);
  void forgetCarried(uint32_t shapeSlot);
  // Drops carried pairs that no longer touch, so their next touch counts as a new entry.
  void reconcileCarried();
  bool stillTouching(const CarriedPair& pair);
  // Takes one sub-step's worth of surface friction off every sliding or spinning body.
  void applySurfaceFriction(float dt);

  void onBeginContact(b2Contact* contact);
  void onEndContact(b2Contact* contact);

  PhysicsSettings settings_;
  std::unique_ptr<ContactRecorder> recorder_;
  std::unique_ptr<b2World> world_;
  std::vector<BodySlot> bodies_;
  std::vector<ShapeSlot> shapes_;
  std::vector<uint32_t> freeBodies_;  // reused last-freed first; order is deterministic
  std::vector<uint32_t> freeShapes_;
  std::vector<Rubbing> rubbing_;  // bodies with surface friction, in the order they got it
  std::vector<CarriedPair> carried_;
  bool rebuilding_ = false;  // true while our own call makes Box2D drop contacts
  std::vector<PhysicsEvent> events_;
};

}  // namespace engine
