// Colliders: the shapes of an object in the physics world, also used for pointer hit tests.
// A disabled collider neither collides, triggers nor takes pointer hits. Sizes are local and
// follow the object's world scale at the moment the scene opens.
#pragma once

#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {

class Collider : public Component {
 public:
  bool isTrigger = false;
  bool raycastTarget = true;  // takes part in ray casts and pointer presses
  float friction = 0.1f;
  float restitution = 0.5f;
  float density = 1;          // only used when the body's mass is not set

  void setTrigger(bool trigger);
  ShapeId shape() const { return shape_; }
  // Whether the world point lies inside the shape, in the x–y plane.
  virtual bool containsPoint(Vec2 world) const = 0;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 protected:
  Collider() = default;
  // Copies the settings; the copy gets its own shape when it wakes.
  Collider(const Collider& other)
      : Component(other),
        isTrigger(other.isTrigger),
        raycastTarget(other.raycastTarget),
        friction(other.friction),
        restitution(other.restitution),
        density(other.density) {}
  virtual ShapeDef shapeDef() const = 0;

 private:
  PhysicsWorld* world() const;
  ShapeId shape_;
};

class CircleCollider final : public Collider {
 public:
  float radius = 0.5f;  // local; scaled by the larger of the object's x and y scale
  Vec2 offset;

  float worldRadius() const;
  bool containsPoint(Vec2 world) const override;
  std::unique_ptr<Component> clone() const override { return std::make_unique<CircleCollider>(*this); }
  CircleCollider() = default;
  CircleCollider(const CircleCollider&) = default;

 protected:
  ShapeDef shapeDef() const override;
};

class BoxCollider final : public Collider {
 public:
  Vec2 size{1, 1};  // local full size; scaled by the object's scale
  Vec2 offset;

  bool containsPoint(Vec2 world) const override;
  std::unique_ptr<Component> clone() const override { return std::make_unique<BoxCollider>(*this); }
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;

 protected:
  ShapeDef shapeDef() const override;
};

}  // namespace engine
