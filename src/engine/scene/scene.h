// Scene: the objects of one loaded scene, its camera and its physics world.
//
// A scene is filled by its builder (see SceneManager) and then opened: every object active at
// that moment gets awake and onEnable, in creation order. Objects created later (copies of
// templates, objects made at run time) get them at once.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace engine {

class Runtime;
class TaskScheduler;
class Collider;
class RigidBody;

class Scene {
 public:
  Scene(Runtime& runtime, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  Runtime& runtime() const { return *runtime_; }
  TaskScheduler& tasks() const;
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }
  bool isOpen() const { return open_; }

  // A new, active object at the origin (or under `parent`).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // A copy of `original` and its children, with every copyable component, at a world position
  // and rotation. The copy is active, whatever the original's state: templates are kept
  // inactive in their scene.
  SceneObject& instantiate(const SceneObject& original, Vec3 position, Vec3 eulerDeg);
  // Destroys the object and its children at the end of the frame in which `delaySeconds` of
  // scaled time have passed (0: this frame).
  void destroy(SceneObject& object, double delaySeconds = 0);

  // Look-ups; only active objects (in the hierarchy) count, in creation order.
  SceneObject* findWithTag(const std::string& tag) const;
  std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
  SceneObject* findByName(const std::string& name) const;
  SceneObject* findByNameIncludingInactive(const std::string& name) const;
  // Every live object in creation order (active or not, not destroyed).
  const std::vector<SceneObject*>& objects() const { return live_; }

  // The topmost (smallest z) active object whose enabled, ray-cast collider contains the world
  // point under `screenPx`; null if none.
  SceneObject* raycastFromScreen(Vec2 screenPx) const;

  PhysicsWorld& physics();
  bool hasPhysics() const { return physics_ != nullptr; }

  // Frame steps, called by the loop (see DESIGN "The frame").
  void open();
  void fixedStep(float dt);
  void startAndUpdate();
  void lateUpdate();
  void processDestroys(double scaledDelta);
  void destroyAll();

  // Engine internals used by SceneObject, Component and the physics components.
  // awake once, then onEnable if enabled on an active object and not told already.
  void wakeComponent(Component& c);
  // onDisable if onEnable was the last thing it was told.
  void sleepComponent(Component& c);
  void objectActivationChanged(SceneObject& object, bool active);
  BodyId ensureBody(SceneObject& object);
  void forgetBody(SceneObject& object);
  void adoptObject(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> releaseObject(SceneObject& object);
  // A component was added to one of this scene's objects: it may bring a hook to run.
  void componentAdded() { runnersStale_ = true; }

 private:
  // Brings `updaters_` and `lateUpdaters_` up to date with the live objects, if they changed.
  void refreshRunners();
  // Runs `hook` of every component of `runners` that has it, is enabled and started, on an
  // object still active in this scene.
  void runHooks(const std::vector<Component*>& runners, bool Component::*has, void (Component::*hook)());
  void destroyNow(SceneObject& object);
  SceneObject* objectById(uint64_t id) const;
  void dispatchPhysicsEvents();
  SceneObject& copyTree(const SceneObject& original, SceneObject* parent);

  struct PhysicsBinding {
    SceneObject* object;
    BodyId body;
    uint64_t syncedVersion;
    bool moving;  // the object has a RigidBody: the body's pose is copied back after each step
    Vec2 syncedPosition;  // the body's pose when the object's transform was last matched to it
    float syncedAngle;
  };
  struct PendingDestroy {
    SceneObject* object;
    double remaining;
  };

  Runtime* runtime_;
  std::string name_;
  Camera camera_;
  bool open_ = false;
  bool startsDue_ = false;  // a component woke since the last start pass and may need its start
  std::vector<std::unique_ptr<SceneObject>> owned_;
  std::vector<SceneObject*> live_;
  // The components of live objects that have an update (late update) hook, in creation order
  // of their objects and then in the order they were added: most components of a screen have
  // none, and the frame's passes walk only these. Rebuilt at the start of a pass after objects
  // came or went, a component was added, or a component's hook turned out to be the empty
  // default.
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  bool runnersStale_ = true;
  std::unordered_map<uint64_t, SceneObject*> byId_;
  std::vector<PendingDestroy> pendingDestroys_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<PhysicsBinding> bindings_;
  std::vector<PhysicsEvent> eventScratch_;
  std::vector<SceneObject*> destroyScratch_;
};

}  // namespace engine
