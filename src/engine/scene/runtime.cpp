#include "engine/scene/runtime.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/ui/button.h"

namespace engine {

Runtime::Runtime()
    : prefs_(std::make_unique<MemoryPreferenceStore>()),
      audio_(std::make_unique<NullAudioDevice>()),
      tasks_(std::make_unique<TaskScheduler>()),
      scenes_(std::make_unique<SceneManager>(*this)),
      physicsFactory_([] { return createPhysicsWorld(); }) {
  setCurrentTaskFrame(clock.frameCount());
}

Runtime::~Runtime() {
  // Scenes first: their components may still reach the services while being destroyed.
  scenes_.reset();
  tasks_.reset();
}

void Runtime::setPrefs(std::unique_ptr<PreferenceStore> prefs) {
  if (prefs) prefs_ = std::move(prefs);
}

void Runtime::setAudio(std::unique_ptr<AudioDevice> audio) {
  if (!audio) return;
  // The volume the game chose stays; voices of the old device end with it.
  audio->setMasterVolume(audio_->masterVolume());
  audio_ = std::move(audio);
}

std::unique_ptr<PhysicsWorld> Runtime::makePhysicsWorld() const { return physicsFactory_(); }

namespace {
Button* topButtonAt(Scene& scene, Vec2 world, Button* best, float& bestZ) {
  for (SceneObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* b = dynamic_cast<Button*>(c.get());
      if (!b || !b->enabled() || !b->interactable || !b->containsPoint(world)) continue;
      const float z = o->position().z;
      if (!best || z <= bestZ) {
        best = b;
        bestZ = z;
      }
    }
  }
  return best;
}
}  // namespace

void Runtime::handlePointer() {
  Scene* active = scenes_->activeScene();
  const Camera& cam = active ? active->camera() : scenes_->persistentScene().camera();
  const Vec2 px = input.pointerPosition();
  const Vec2 world = cam.screenToWorld(px, 0).xy();

  // A press belongs to the scene it was made in; after any load it is gone.
  if (pressLoad_ != scenes_->loadCount()) {
    pressed_ = nullptr;
    pressedButton_ = nullptr;
  }
  if (input.pointerWentDown()) {
    pressLoad_ = scenes_->loadCount();
    Button* best = nullptr;
    float bestZ = 0;
    scenes_->forEachScene([&](Scene& s) { best = topButtonAt(s, world, best, bestZ); });
    if (best) {
      pressedButton_ = best;
      best->pressed_ = true;
    } else {
      pressed_ = active ? active->raycastFromScreen(px) : nullptr;
      if (!pressed_) pressed_ = scenes_->persistentScene().raycastFromScreen(px);
    }
  }

  if (pressed_ && !pressed_->activeInHierarchy()) pressed_ = nullptr;
  if (pressed_ && (input.pointerHeld() || input.pointerWentDown())) {
    for (size_t i = 0; i < pressed_->components().size(); ++i) {
      Component& c = *pressed_->components()[i];
      if (c.enabled() && pressed_->activeInHierarchy()) c.onPointerDrag();
    }
  }

  if (input.pointerWentUp()) {
    if (pressedButton_) {
      Button* b = pressedButton_;
      pressedButton_ = nullptr;
      b->pressed_ = false;
      if (b->isActiveAndEnabled() && b->interactable && b->containsPoint(world)) b->click();
    }
    if (pressed_) {
      SceneObject* o = pressed_;
      pressed_ = nullptr;
      for (size_t i = 0; i < o->components().size(); ++i) {
        Component& c = *o->components()[i];
        if (c.enabled() && o->activeInHierarchy()) c.onPointerUp();
      }
    }
  }
}

void Runtime::runFrame(float realDelta) {
  // 1. Input and time.
  clock.beginFrame(realDelta);
  setCurrentTaskFrame(clock.frameCount());
  input.beginFrame();
  audio_->advance(clock.unscaledDeltaTime());

  // 2. Fixed physics steps.
  physicsAccumulator_ += clock.deltaTime();
  const double fixed = std::max(0.001f, clock.fixedDeltaTime);
  while (physicsAccumulator_ + 1e-7 >= fixed) {
    physicsAccumulator_ -= fixed;
    scenes_->forEachScene([&](Scene& s) { s.fixedStep(static_cast<float>(fixed)); });
  }

  // 3. Pointer.
  handlePointer();

  // 4. Updates.
  scenes_->forEachScene([](Scene& s) { s.startAndUpdate(); });

  // 5. Frame tasks and delayed calls.
  tasks_->runUpdatePass(clock.deltaTime(), clock.unscaledDeltaTime());

  // 6. Late updates, end of frame.
  scenes_->forEachScene([](Scene& s) { s.lateUpdate(); });
  tasks_->runEndOfFramePass();

  // 7. Deferred work.
  scenes_->forEachScene([&](Scene& s) { s.processDestroys(clock.deltaTime()); });
  const int loadsBefore = scenes_->loadCount();
  scenes_->applyPendingLoad();
  if (scenes_->loadCount() != loadsBefore) physicsAccumulator_ = 0;
}

void Runtime::collectDrawList(DrawList& out) {
  out.clear();
  scenes_->forEachScene([&](Scene& s) { appendSceneDrawItems(s, out); });
  sortDrawList(out);
}

}  // namespace engine
