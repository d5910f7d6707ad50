// SceneObject: a named, tagged thing in a scene with a transform, children and components.
//
// Transform: local position, rotation (Euler angles in degrees, see core/math.h) and scale,
// relative to the parent; the world values are derived. Deactivating an object hides its
// whole subtree: its components stop getting calls, its frame tasks end, its bodies leave the
// simulation.
//
// Objects are owned by their Scene and stay in memory until the scene is unloaded, so a pointer
// to a destroyed object is never dangling; `isDestroyed()` tells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;

class SceneObject {
 public:
  SceneObject(Scene& scene, uint64_t id, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  uint64_t id() const { return id_; }  // creation order within the process, from 1
  Scene& scene() const { return *scene_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(const std::string& tag) const { return tag_ == tag; }

  bool activeSelf() const { return active_; }
  // Inline for a top-level object (the frame asks this of every running component's object).
  bool activeInHierarchy() const { return parent_ ? activeUnderParent() : active_ && !destroyed_; }
  void setActive(bool active);
  bool isDestroyed() const { return destroyed_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Re-parents; the local values are kept (the object moves with its new parent).
  void setParent(SceneObject* parent);

  // Local transform.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 deg);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  // World transform.
  Vec3 position() const { return parent_ ? positionUnderParent() : localPosition_; }
  void setPosition(Vec3 world);
  Mat3 worldRotation() const;
  Vec3 eulerAngles() const;          // world rotation as Euler angles (degrees, 0 to 360)
  void setEulerAngles(Vec3 worldDeg);
  Vec3 lossyScale() const;           // product of the scales up the parent chain
  Vec3 right() const;                // local x axis in world space
  Vec3 up() const;                   // local y axis
  Vec3 forward() const;              // local z axis
  // A world point of the board plane relative to this object's position, turned into the
  // object's own x–y axes (its turn about z undone; scale not applied). For hit tests.
  Vec2 planeOffset(Vec2 world) const;
  // Bumped whenever this object's transform is set; physics uses it to notice teleports.
  uint64_t transformVersion() const { return transformVersion_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    owned->exactType_ = &kComponentTypeKey<T>;
    owned->hasUpdate_ = kHasOwnUpdate<T>;
    owned->hasLateUpdate_ = kHasOwnLateUpdate<T>;
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    // Frame code looks components up all the time. The type a component was made as is known,
    // so an exact match costs one compare; only a base-class look-up (or a component of unknown
    // make) needs a dynamic_cast. A final type can only match exactly.
    for (const auto& c : components_) {
      if (c->exactType_ == &kComponentTypeKey<T>) return static_cast<T*>(c.get());
      if constexpr (!std::is_final_v<T>) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      } else if (c->exactType_ == nullptr) {
        const Component& component = *c;  // typeid of a named object: no call inside typeid
        if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
      }
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  bool activeUnderParent() const;
  Vec3 positionUnderParent() const;
  void attach(std::unique_ptr<Component> component);
  void touchTransform();
  // Hierarchy activation changed from `wasActive` for this subtree.
  void propagateActivation(bool nowActive);

  Scene* scene_;
  uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool destroyed_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
  uint64_t transformVersion_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
