/*
 * World transforms are never stored: each request recurses up the parent chain and combines the
 * local values found there. Setters for world values convert back to local ones and go through the
 * local setters, which bump the version of the whole subtree. Activation changes run down the
 * children and reach the scene object by object.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, uint64_t id, std::string name)
    : scene_(&scene), id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeUnderParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return !destroyed_;
}

void SceneObject::setActive(bool active) {
  if (active_ == active || destroyed_) return;
  // Under an inactive parent only the flag changes: the subtree was already off in the hierarchy,
  // so the scene has nothing to be told.
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  active_ = active;
  if (parentActive) propagateActivation(active);
}

void SceneObject::propagateActivation(bool nowActive) {
  // Children that are themselves inactive do not change state.
  scene_->objectActivationChanged(*this, nowActive);
  for (SceneObject* child : children_)
    if (child->active_) child->propagateActivation(nowActive);
}

void SceneObject::setParent(SceneObject* parent) {
  if (parent_ == parent || parent == this) return;
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  touchTransform();
}

void SceneObject::touchTransform() {
  ++transformVersion_;
  for (SceneObject* child : children_) child->touchTransform();
}

void SceneObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  touchTransform();
}
void SceneObject::setLocalEulerAngles(Vec3 deg) {
  localEuler_ = deg;
  touchTransform();
}
void SceneObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  touchTransform();
}

Mat3 SceneObject::worldRotation() const {
  const Mat3 local = rotationFromEulerDeg(localEuler_);
  return parent_ ? parent_->worldRotation() * local : local;
}

Vec3 SceneObject::lossyScale() const {
  return parent_ ? scaleEach(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 SceneObject::positionUnderParent() const {
  // Scale first, then rotate, then move: under an unrotated parent at x 10 with scale 2, local x 3
  // lands at 16.
  return parent_->position() + parent_->worldRotation().apply(scaleEach(parent_->lossyScale(), localPosition_));
}

void SceneObject::setPosition(Vec3 world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  // Undoes positionUnderParent in reverse order; a rotation's transpose is its inverse.
  const Vec3 rel = parent_->worldRotation().transposed().apply(world - parent_->position());
  const Vec3 s = parent_->lossyScale();
  // An axis the parent flattens to about zero scale gets local 0 instead of an infinite or NaN
  // coordinate.
  auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-8f ? 0.0f : a / b; };
  setLocalPosition({safeDiv(rel.x, s.x), safeDiv(rel.y, s.y), safeDiv(rel.z, s.z)});
}

Vec3 SceneObject::eulerAngles() const {
  if (!parent_) return eulerDegFromRotation(rotationFromEulerDeg(localEuler_));
  return eulerDegFromRotation(worldRotation());
}

void SceneObject::setEulerAngles(Vec3 worldDeg) {
  if (!parent_) {
    setLocalEulerAngles(worldDeg);
    return;
  }
  // World rotation is parent times local, so the parent's inverse goes on the left.
  const Mat3 local = parent_->worldRotation().transposed() * rotationFromEulerDeg(worldDeg);
  setLocalEulerAngles(eulerDegFromRotation(local));
}

Vec3 SceneObject::right() const { return worldRotation().apply({1, 0, 0}); }
Vec3 SceneObject::up() const { return worldRotation().apply({0, 1, 0}); }
Vec3 SceneObject::forward() const { return worldRotation().apply({0, 0, 1}); }

Vec2 SceneObject::planeOffset(Vec2 world) const {
  const Vec3 p = position();
  // Turning by the negated angle undoes the object's turn: with the object at the origin turned 90
  // degrees, world (0, 2) becomes (2, 0).
  const float a = -eulerAngles().z * kDegToRad;
  const float dx = world.x - p.x, dy = world.y - p.y;
  return {dx * std::cos(a) - dy * std::sin(a), dx * std::sin(a) + dy * std::cos(a)};
}

void SceneObject::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  // Taken before the move empties the pointer; the component itself stays put when the vector
  // grows.
  Component& c = *component;
  components_.push_back(std::move(component));
  scene_->componentAdded();
  // Added to a running scene: the component wakes at once, as if copied in.
  if (scene_->isOpen() && activeInHierarchy()) scene_->wakeComponent(c);
}

}  // namespace engine
