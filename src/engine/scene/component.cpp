/*
 * Applies a component's enabled switch and reaches the runtime's services through its object and
 * that object's scene, so everything here except setEnabled, isActiveAndEnabled, startTask and
 * invokeAfter needs the component to be attached first.
 */
#include "engine/scene/component.h"

#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Unattached or before the scene opens, only the flag changes and the scene is not told.
  if (!object_ || !object_->scene().isOpen()) return;
  if (enabled) {
    // On an inactive object the flag is kept but nothing wakes now.
    if (object_->activeInHierarchy()) object_->scene().wakeComponent(*this);
  } else {
    object_->scene().sleepComponent(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && !object_->isDestroyed();
}

Scene& Component::scene() const { return object_->scene(); }
Runtime& Component::runtime() const { return object_->scene().runtime(); }

void Component::startTask(Task task) {
  // The enabled flag is not checked, so a disabled component on an active object can still start
  // tasks.
  if (!object_ || !object_->activeInHierarchy() || object_->isDestroyed()) return;  // dropped
  runtime().tasks().adopt(std::move(task), this);
}

void Component::invokeAfter(std::string name, double seconds, std::function<void()> fn) {
  if (!object_ || !object_->activeInHierarchy() || object_->isDestroyed()) return;
  runtime().tasks().invokeAfter(this, std::move(name), seconds, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) { runtime().tasks().cancelInvoke(this, name); }

Clock& Component::clock() const { return runtime().clock; }
Input& Component::input() const { return runtime().input; }
Random& Component::random() const { return runtime().random(); }
PreferenceStore& Component::prefs() const { return runtime().prefs(); }
AudioDevice& Component::audio() const { return runtime().audio(); }
Device& Component::device() const { return runtime().device; }
SceneManager& Component::scenes() const { return runtime().scenes(); }
Camera& Component::camera() const {
  // The active scene's camera comes first, even for a component living in another scene; its own
  // scene's camera serves only when no scene is active.
  Scene* active = runtime().scenes().activeScene();
  return active ? active->camera() : object_->scene().camera();
}

}  // namespace engine
