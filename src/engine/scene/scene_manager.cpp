#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/runtime.h"

namespace engine {

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime), persistent_(std::make_unique<Scene>(runtime, "(survivors)")) {
  persistent_->open();
}

SceneManager::~SceneManager() {
  active_.reset();
  persistent_.reset();
}

void SceneManager::registerScene(const std::string& name, Builder builder) {
  builders_[name] = std::move(builder);
}

bool SceneManager::hasScene(const std::string& name) const { return builders_.contains(name); }

std::vector<std::string> SceneManager::sceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_) names.push_back(name);
  return names;
}

const std::string& SceneManager::activeSceneName() const {
  static const std::string kNone;
  return active_ ? active_->name() : kNone;
}

void SceneManager::loadScene(const std::string& name) {
  if (!hasScene(name)) {
    log::error("scene: no scene named \"" + name + "\"");
    return;
  }
  pending_ = name;
}

void SceneManager::reloadScene() {
  if (active_) pending_ = active_->name();
}

bool SceneManager::loadNow(const std::string& name) {
  const auto it = builders_.find(name);
  if (it == builders_.end()) {
    log::error("scene: no scene named \"" + name + "\"");
    return false;
  }
  pending_.clear();
  // The old scene goes first: its objects are disabled and destroyed, their tasks end.
  active_.reset();
  // Waits begun while the new scene is built count from this runtime's frame (another runtime
  // of the process may have left the task clock elsewhere).
  setCurrentTaskFrame(runtime_.clock.frameCount());
  auto scene = std::make_unique<Scene>(runtime_, name);
  Scene* raw = scene.get();
  active_ = std::move(scene);
  it->second(*raw);
  ++loads_;
  log::info("scene: loaded " + name);
  raw->open();
  return true;
}

void SceneManager::applyPendingLoad() {
  if (pending_.empty()) return;
  const std::string name = pending_;
  loadNow(name);
}

void SceneManager::markSurvivor(SceneObject& object) {
  Scene& from = object.scene();
  if (&from == persistent_.get()) return;
  if (object.parent()) {
    log::warning("scene: only top-level objects can survive loads: " + object.name());
    return;
  }
  // Move the whole subtree, keeping creation order.
  std::vector<SceneObject*> tree{&object};
  for (size_t i = 0; i < tree.size(); ++i)
    for (SceneObject* child : tree[i]->children()) tree.push_back(child);
  // Bodies belong to their scene's physics world and cannot move with the object.
  for (const SceneObject* o : tree) {
    if (o->getComponent<Collider>() || o->getComponent<RigidBody>()) {
      log::warning("scene: objects with physics cannot survive loads: " + object.name());
      return;
    }
  }
  for (SceneObject* o : tree) {
    std::unique_ptr<SceneObject> owned = from.releaseObject(*o);
    if (owned) persistent_->adoptObject(std::move(owned));
  }
}

}  // namespace engine
