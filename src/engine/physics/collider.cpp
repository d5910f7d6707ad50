/*
 * Turns a collider component's settings into a shape in the scene's PhysicsWorld and passes later
 * changes on to it. The circle and box classes supply geometry through shapeDef(), and awake()
 * adds the shared settings and keeps the resulting id in shape_. The containsPoint() tests work
 * from the object's current scale without consulting the physics shape.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/rigid_body.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

// Null until awake() has stored a valid shape id, so earlier enable, disable or trigger calls
// change no shape; awake() reads the state they left.
PhysicsWorld* Collider::world() const {
  if (!shape_.valid()) return nullptr;
  return &object().scene().physics();
}

void Collider::awake() {
  Scene& scene = object().scene();
  const BodyId body = scene.ensureBody(object());
  ShapeDef def = shapeDef();
  def.sensor = isTrigger;
  def.friction = friction;
  def.restitution = restitution;
  def.density = density;
  def.enabled = enabled();
  def.user = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
  shape_ = scene.physics().addShape(body, def);
  // Must follow addShape, because the new shape's density counts toward the body's mass.
  if (RigidBody* rb = object().getComponent<RigidBody>()) rb->applyMass();
}

void Collider::onEnable() {
  if (PhysicsWorld* w = world()) w->setShapeEnabled(shape_, true);
}

void Collider::onDisable() {
  if (PhysicsWorld* w = world()) w->setShapeEnabled(shape_, false);
}

void Collider::setTrigger(bool trigger) {
  isTrigger = trigger;
  if (PhysicsWorld* w = world()) w->setShapeSensor(shape_, trigger);
}

// A circle cannot stretch into an ellipse, so the larger axis wins: radius 0.5 at scale (2, -3)
// gives 1.5.
float CircleCollider::worldRadius() const {
  const Vec3 s = object().lossyScale();
  return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

ShapeDef CircleCollider::shapeDef() const {
  ShapeDef def;
  def.kind = ShapeKind::Circle;
  def.radius = worldRadius();
  const Vec3 s = object().lossyScale();
  def.offset = {offset.x * s.x, offset.y * s.y};
  return def;
}

bool CircleCollider::containsPoint(Vec2 world) const {
  const Vec3 s = object().lossyScale();
  const Vec2 local = object().planeOffset(world) - Vec2{offset.x * s.x, offset.y * s.y};
  return local.length() <= worldRadius();
}

ShapeDef BoxCollider::shapeDef() const {
  ShapeDef def;
  def.kind = ShapeKind::Box;
  const Vec3 s = object().lossyScale();
  // A mirrored axis must not give a negative extent, yet the offset keeps its sign: size 2 at
  // scale -3 gives 3.
  def.halfExtents = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
  def.offset = {offset.x * s.x, offset.y * s.y};
  return def;
}

bool BoxCollider::containsPoint(Vec2 world) const {
  const Vec3 s = object().lossyScale();
  const Vec2 local = object().planeOffset(world) - Vec2{offset.x * s.x, offset.y * s.y};
  // Points exactly on an edge count as inside.
  return std::fabs(local.x) <= std::fabs(size.x * s.x) * 0.5f && std::fabs(local.y) <= std::fabs(size.y * s.y) * 0.5f;
}

}  // namespace engine
