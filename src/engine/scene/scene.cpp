#include "engine/scene/scene.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/runtime.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextObjectId{1};

template <class Fn>
void forEachInTree(SceneObject& root, Fn&& fn) {
  fn(root);
  for (SceneObject* child : root.children()) forEachInTree(*child, fn);
}
}  // namespace

Scene::Scene(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

Scene::~Scene() { destroyAll(); }

TaskScheduler& Scene::tasks() const { return runtime_->tasks(); }

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(*this, gNextObjectId++, std::move(name));
  SceneObject& object = *owned;
  adoptObject(std::move(owned));
  if (parent) object.setParent(parent);
  return object;
}

void Scene::adoptObject(std::unique_ptr<SceneObject> object) {
  object->scene_ = this;
  // It may come with components that never started in the scene it left.
  startsDue_ = true;
  runnersStale_ = true;
  live_.push_back(object.get());
  byId_[object->id()] = object.get();
  owned_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::releaseObject(SceneObject& object) {
  std::erase(live_, &object);
  runnersStale_ = true;
  // A destruction asked for here no longer concerns this scene.
  std::erase_if(pendingDestroys_, [&](const PendingDestroy& p) { return p.object == &object; });
  byId_.erase(object.id());
  auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == owned_.end()) return nullptr;
  std::unique_ptr<SceneObject> out = std::move(*it);
  owned_.erase(it);
  return out;
}

SceneObject& Scene::copyTree(const SceneObject& original, SceneObject* parent) {
  SceneObject& copy = createObject(original.name(), parent);
  copy.tag_ = original.tag_;
  copy.active_ = original.active_;
  copy.localPosition_ = original.localPosition_;
  copy.localEuler_ = original.localEuler_;
  copy.localScale_ = original.localScale_;
  for (const auto& c : original.components()) {
    std::unique_ptr<Component> cloned = c->clone();
    if (!cloned) continue;
    cloned->object_ = &copy;
    copy.components_.push_back(std::move(cloned));
  }
  for (const SceneObject* child : original.children()) copyTree(*child, &copy);
  return copy;
}

SceneObject& Scene::instantiate(const SceneObject& original, Vec3 position, Vec3 eulerDeg) {
  SceneObject& copy = copyTree(original, nullptr);
  copy.active_ = true;
  copy.setPosition(position);
  copy.setEulerAngles(eulerDeg);
  if (open_) {
    forEachInTree(copy, [&](SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      for (size_t k = 0; k < o.components().size(); ++k) wakeComponent(*o.components()[k]);
    });
  }
  return copy;
}

void Scene::wakeComponent(Component& c) {
  startsDue_ = startsDue_ || !c.started_;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  if (c.enabled_ && !c.enableNotified_ && c.object().activeInHierarchy()) {
    c.enableNotified_ = true;
    c.onEnable();
  }
}

void Scene::sleepComponent(Component& c) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  c.onDisable();
}

void Scene::open() {
  if (open_) return;
  open_ = true;
  // The objects the builder made, as they were: awake may create objects (which wake
  // themselves) or move one out of the scene (a survivor, woken where it went).
  const std::vector<SceneObject*> built = live_;
  for (SceneObject* o : built) {
    if (o->scene_ != this || !o->activeInHierarchy()) continue;
    for (size_t k = 0; k < o->components().size(); ++k) wakeComponent(*o->components()[k]);
  }
}

void Scene::objectActivationChanged(SceneObject& object, bool active) {
  // Index loops: a hook may add components to the object.
  if (!active) {
    // Tasks end with their object even before the scene opens (a builder may start one).
    for (size_t k = 0; k < object.components().size(); ++k) {
      Component& c = *object.components()[k];
      if (open_) sleepComponent(c);
      tasks().cancelOwnedBy(&c);
    }
  } else if (open_) {
    for (size_t k = 0; k < object.components().size(); ++k) wakeComponent(*object.components()[k]);
  }
  for (PhysicsBinding& b : bindings_)
    if (b.object == &object) physics_->setBodyEnabled(b.body, active);
}

void Scene::destroy(SceneObject& object, double delaySeconds) {
  if (object.destroyed_) return;
  pendingDestroys_.push_back({&object, delaySeconds});
}

void Scene::destroyNow(SceneObject& object) {
  if (object.destroyed_) return;
  // Children first, so that a parent's onDestroy sees its children gone.
  const std::vector<SceneObject*> children = object.children_;
  for (SceneObject* child : children) destroyNow(*child);
  for (size_t k = 0; k < object.components().size(); ++k) {
    Component& c = *object.components()[k];
    sleepComponent(c);
    tasks().cancelOwnedBy(&c);
    if (c.awoken_) c.onDestroy();
  }
  forgetBody(object);
  object.destroyed_ = true;
  if (object.parent_) std::erase(object.parent_->children_, &object);
  object.parent_ = nullptr;
  std::erase(live_, &object);
  runnersStale_ = true;
  byId_.erase(object.id());
}

void Scene::processDestroys(double scaledDelta) {
  if (pendingDestroys_.empty()) return;
  destroyScratch_.clear();
  for (PendingDestroy& p : pendingDestroys_) {
    p.remaining -= scaledDelta;
    if (p.remaining <= 1e-6) {
      destroyScratch_.push_back(p.object);
      p.object = nullptr;
    }
  }
  std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return p.object == nullptr; });
  for (SceneObject* o : destroyScratch_) destroyNow(*o);
}

void Scene::destroyAll() {
  // Top-level objects, newest first; destroyNow takes the children along.
  std::vector<SceneObject*> roots;
  for (SceneObject* o : live_)
    if (!o->parent_) roots.push_back(o);
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) destroyNow(**it);
  pendingDestroys_.clear();
  bindings_.clear();
}

SceneObject* Scene::findWithTag(const std::string& tag) const {
  for (SceneObject* o : live_)
    if (o->tag_ == tag && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : live_)
    if (o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
  return out;
}

SceneObject* Scene::findByName(const std::string& name) const {
  for (SceneObject* o : live_)
    if (o->name_ == name && o->activeInHierarchy()) return o;
  return nullptr;
}

SceneObject* Scene::findByNameIncludingInactive(const std::string& name) const {
  for (SceneObject* o : live_)
    if (o->name_ == name) return o;
  return nullptr;
}

SceneObject* Scene::objectById(uint64_t id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

SceneObject* Scene::raycastFromScreen(Vec2 screenPx) const {
  // The survivors' layer lies above every scene: what it covers is out of the scene's reach.
  if (runtime_->screenLayerTakes(screenPx)) return nullptr;
  const Vec2 p = camera_.screenToWorld(screenPx, 0).xy();
  SceneObject* best = nullptr;
  float bestZ = 0;
  for (SceneObject* o : live_) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* col = dynamic_cast<Collider*>(c.get());
      if (!col || !col->enabled() || !col->raycastTarget || !col->containsPoint(p)) continue;
      const float z = o->position().z;
      if (!best || z <= bestZ) {
        best = o;
        bestZ = z;
      }
      break;
    }
  }
  return best;
}

PhysicsWorld& Scene::physics() {
  if (!physics_) physics_ = runtime_->makePhysicsWorld();
  return *physics_;
}

BodyId Scene::ensureBody(SceneObject& object) {
  const RigidBody* rb = object.getComponent<RigidBody>();
  for (PhysicsBinding& b : bindings_) {
    if (b.object != &object) continue;
    // A RigidBody added after a collider turns the static body into a moving one.
    b.moving = b.moving || rb != nullptr;
    return b.body;
  }
  BodyDef def;
  def.type = rb ? (rb->isKinematic ? BodyType::Kinematic : BodyType::Dynamic) : BodyType::Static;
  const Vec3 p = object.position();
  def.position = p.xy();
  def.angleRad = object.eulerAngles().z * kDegToRad;
  if (rb) {
    def.linearDamping = rb->drag;
    def.angularDamping = rb->angularDrag;
    def.surfaceFriction = rb->surfaceFriction;
    def.spinFriction = rb->spinFriction * kDegToRad;
    def.bullet = rb->bullet;
    def.fixedRotation = rb->freezeRotation;
  }
  def.enabled = object.activeInHierarchy();
  def.user = object.id();
  const BodyId body = physics().createBody(def);
  bindings_.push_back({&object, body, object.transformVersion(), rb != nullptr, physics_->position(body),
                       physics_->angle(body)});
  return body;
}

void Scene::forgetBody(SceneObject& object) {
  for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
    if (it->object != &object) continue;
    physics_->destroyBody(it->body);
    bindings_.erase(it);
    return;
  }
}

void Scene::fixedStep(float dt) {
  if (!physics_) return;
  // Objects moved by code since the last step are teleported there.
  for (PhysicsBinding& b : bindings_) {
    if (b.object->transformVersion() == b.syncedVersion) continue;
    physics_->setTransform(b.body, b.object->position().xy(), b.object->eulerAngles().z * kDegToRad);
    b.syncedVersion = b.object->transformVersion();
    b.syncedPosition = physics_->position(b.body);
    b.syncedAngle = physics_->angle(b.body);
  }
  physics_->step(dt);
  for (PhysicsBinding& b : bindings_) {
    if (!b.moving) continue;
    Vec2 p;
    float angle;
    physics_->pose(b.body, p, angle);
    // A body at rest is left alone: writing its object's transform would read as a teleport to
    // anything watching the version, and costs a transform walk for nothing.
    if (p == b.syncedPosition && angle == b.syncedAngle) continue;
    SceneObject& o = *b.object;
    if (!o.activeInHierarchy()) continue;
    if (!o.parent_ && o.localEuler_.x == 0 && o.localEuler_.y == 0) {
      // A top-level object turned only about z (every piece): its local values are its world
      // values, so the pose is written straight in, without the rotation round trip.
      o.localPosition_ = {p.x, p.y, o.localPosition_.z};
      o.localEuler_ = {0, 0, angle * kRadToDeg};
      o.touchTransform();
    } else {
      const Vec3 e = o.eulerAngles();
      o.setPosition({p.x, p.y, o.position().z});
      o.setEulerAngles({e.x, e.y, angle * kRadToDeg});
    }
    b.syncedVersion = o.transformVersion();
    b.syncedPosition = p;
    b.syncedAngle = angle;
  }
  dispatchPhysicsEvents();
}

void Scene::dispatchPhysicsEvents() {
  // Copy: a handler may change the world, which must not disturb the list being read. The
  // buffer is kept so that steps with contacts allocate nothing once it has grown.
  eventScratch_.assign(physics_->events().begin(), physics_->events().end());
  for (const PhysicsEvent& e : eventScratch_) {
    SceneObject* a = objectById(e.userBodyA);
    SceneObject* b = objectById(e.userBodyB);
    if (!a || !b) continue;
    auto* colA = reinterpret_cast<Collider*>(static_cast<uintptr_t>(e.userShapeA));
    auto* colB = reinterpret_cast<Collider*>(static_cast<uintptr_t>(e.userShapeB));
    auto deliver = [&](SceneObject* self, SceneObject* other, Collider* otherCollider) {
      if (!self->activeInHierarchy() || !other->activeInHierarchy()) return;
      // A collider switched off by an earlier handler of this step takes no further part: a
      // fast piece may touch a pocket twice within one step's sub-steps, and must be pocketed
      // once.
      if ((colA && !colA->enabled()) || (colB && !colB->enabled())) return;
      // Index loop: a handler may add components.
      for (size_t i = 0; i < self->components().size(); ++i) {
        Component& c = *self->components()[i];
        if (!c.enabled() || !self->activeInHierarchy()) continue;
        if (e.kind == PhysicsEventKind::TriggerEnter) {
          if (otherCollider) c.onTriggerEnter(*otherCollider);
        } else {
          c.onCollisionEnter(Collision{other, otherCollider, e.approachSpeed});
        }
      }
    };
    deliver(a, b, colB);
    deliver(b, a, colA);
  }
}

void Scene::refreshRunners() {
  if (!runnersStale_) return;
  runnersStale_ = false;
  updaters_.clear();
  lateUpdaters_.clear();
  for (SceneObject* o : live_) {
    for (const auto& c : o->components()) {
      if (c->hasUpdate_) updaters_.push_back(c.get());
      if (c->hasLateUpdate_) lateUpdaters_.push_back(c.get());
    }
  }
}

void Scene::runHooks(const std::vector<Component*>& runners, bool Component::*has, void (Component::*hook)()) {
  // The list does not change while it runs (objects and components made by a hook join at the
  // next pass, and are not started yet anyway). Only a hook can deactivate an object, so each
  // component reads its object's state afresh. An object a hook moved to the survivors' scene
  // (whose pass of this frame is over) finishes this pass here and runs there from the next.
  for (Component* c : runners) {
    if (!c->enabled_ || !c->started_ || !(c->*has)) continue;
    if (!c->object().activeInHierarchy()) continue;
    (c->*hook)();
    // The empty default ran: the component leaves the list at the next pass.
    if (!(c->*has)) runnersStale_ = true;
  }
}

void Scene::startAndUpdate() {
  // Every start due this frame runs before the first update, in creation order. Only a
  // component that woke since the last pass can be due. Objects made by a start wait for the
  // next frame; a start may add components to its own object (index loops), and only a hook
  // can deactivate an object, so its state is read again after each call.
  if (startsDue_) {
    startsDue_ = false;
    const size_t count = live_.size();
    for (size_t i = 0; i < count && i < live_.size(); ++i) {
      SceneObject* o = live_[i];
      const auto& components = o->components();
      const bool any = std::any_of(components.begin(), components.end(),
                                   [](const auto& c) { return c->enabled_ && !c->started_; });
      if (!any || !o->activeInHierarchy()) continue;
      for (size_t k = 0; k < o->components().size(); ++k) {
        Component& c = *o->components()[k];
        if (!c.enabled_ || c.started_) continue;
        c.started_ = true;
        c.start();
        if (!o->activeInHierarchy()) break;
      }
    }
  }
  refreshRunners();
  runHooks(updaters_, &Component::hasUpdate_, &Component::update);
}

void Scene::lateUpdate() {
  refreshRunners();
  runHooks(lateUpdaters_, &Component::hasLateUpdate_, &Component::lateUpdate);
}

}  // namespace engine
