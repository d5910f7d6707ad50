// Component: behaviour attached to a SceneObject. The engine calls the hooks below; a game
// component overrides the ones it needs. Public fields of game components are the "editor"
// settings that scene builders fill in before the scene opens.
//
// Hook order for an object that is active when its scene opens (or when it is copied in):
//   awake → onEnable (if enabled) → … → start (before its first update) → update / lateUpdate
// An object created inactive gets awake when it is first activated.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/tasks/task.h"

namespace engine {

class SceneObject;
class Scene;
class Runtime;
class Collider;
class Clock;
class Input;
class Random;
class PreferenceStore;
class AudioDevice;
class Device;
class SceneManager;
class Camera;

// What a contact-start notification tells: the other object and how hard they met.
struct Collision {
  SceneObject* other = nullptr;
  Collider* otherCollider = nullptr;
  float relativeSpeed = 0;  // units/s along the contact normal
};

class Component {
 public:
  Component() = default;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // A copy for `Scene::instantiate`, with the same settings and no run-time state; null for
  // components that cannot be copied (they are left out of the copy). See `CopyableComponent`.
  virtual std::unique_ptr<Component> clone() const { return nullptr; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  // The empty defaults note that the component has no such hook, so the scene stops calling it.
  virtual void update() { hasUpdate_ = false; }
  virtual void lateUpdate() { hasLateUpdate_ = false; }
  virtual void onDestroy() {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  // Pointer pressed on this object's collider: every frame while held (the press frame too).
  virtual void onPointerDrag() {}
  // That pointer released, wherever it is.
  virtual void onPointerUp() {}

  bool enabled() const { return enabled_; }
  // Calls onEnable / onDisable when the object is active.
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  SceneObject& object() const { return *object_; }
  Scene& scene() const;
  Runtime& runtime() const;

  // Frame tasks and delayed calls owned by this component (see engine/tasks/task.h).
  void startTask(Task task);
  void invokeAfter(std::string name, double seconds, std::function<void()> fn);
  void cancelInvoke(const std::string& name);

 protected:
  // Copies the settings only; the copy belongs to no object until attached.
  Component(const Component& other)
      : enabled_(other.enabled_),
        hasUpdate_(other.hasUpdate_),
        hasLateUpdate_(other.hasLateUpdate_),
        exactType_(other.exactType_) {}

 public:

  // Shortcuts to the runtime's services.
  Clock& clock() const;
  Input& input() const;
  Random& random() const;
  PreferenceStore& prefs() const;
  AudioDevice& audio() const;
  Device& device() const;
  SceneManager& scenes() const;
  Camera& camera() const;

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // onEnable was called and onDisable not since
  // False when the type has no such hook (known when it is added, see SceneObject::addComponent)
  // or once the default ran: the frame skips it.
  bool hasUpdate_ = true;
  bool hasLateUpdate_ = true;
  // The concrete type it was made as (see SceneObject::getComponent); null if unknown.
  const void* exactType_ = nullptr;
};

// One address per component type, which names the type without RTTI's string compares.
template <class T>
inline constexpr char kComponentTypeKey = 0;

// Whether a component type has its own update / late update (else it inherits the empty default).
template <class T>
inline constexpr bool kHasOwnUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
template <class T>
inline constexpr bool kHasOwnLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;

// Base for components whose copy is a plain member-wise copy of their settings.
template <class Derived>
class CopyableComponent : public Component {
 public:
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
