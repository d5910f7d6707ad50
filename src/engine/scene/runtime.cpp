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
bool isUnder(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// The nearest shown button at `world`, only among objects under `root` when it is given.
Button* topButtonAt(Scene& scene, Vec2 world, Button* best, float& bestZ, const SceneObject* root = nullptr) {
  for (SceneObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    if (root && !isUnder(o, root)) continue;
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

void Runtime::setViewportSize(int widthPx, int heightPx) {
  viewportWidth_ = widthPx;
  viewportHeight_ = heightPx;
  applyViewport();
}

void Runtime::applyViewport() {
  if (viewportWidth_ <= 0 || viewportHeight_ <= 0) return;
  if (Scene* active = scenes_->activeScene()) active->camera().setViewport(viewportWidth_, viewportHeight_);
}

const Camera& Runtime::screenLayerCamera() {
  Camera& layer = scenes_->persistentScene().camera();
  if (const Scene* active = scenes_->activeScene())
    layer.setViewport(active->camera().viewportWidth(), active->camera().viewportHeight());
  return layer;
}

bool Runtime::screenLayerTakes(Vec2 screenPx) {
  // A press the layer took stays its own up to the frame of its release, even when the
  // button it pressed has gone meanwhile (a popup closed by that very tap).
  if (layerPress_) return true;
  Scene& layer = scenes_->persistentScene();
  if (layer.objects().empty()) return false;
  const Vec2 world = screenLayerCamera().screenToWorld(screenPx, 0).xy();
  float z = 0;
  return topButtonAt(layer, world, nullptr, z) != nullptr;
}

void Runtime::handlePointer() {
  Scene* active = scenes_->activeScene();
  const Camera& cam = active ? active->camera() : scenes_->persistentScene().camera();
  const Vec2 px = input.pointerPosition();
  const Vec2 world = cam.screenToWorld(px, 0).xy();
  const Vec2 layerWorld = screenLayerCamera().screenToWorld(px, 0).xy();

  if (layerPress_ && !input.pointerHeld() && !input.pointerWentUp()) layerPress_ = false;
  // A press belongs to the scene it was made in; after any load it is gone.
  if (pressLoad_ != scenes_->loadCount()) {
    pressed_ = nullptr;
    pressedButton_ = nullptr;
  }
  if (input.pointerWentDown()) {
    pressLoad_ = scenes_->loadCount();
    // The survivors' layer lies above the scene: a press on it never reaches the scene.
    float bestZ = 0;
    Button* best = topButtonAt(scenes_->persistentScene(), layerWorld, nullptr, bestZ);
    layerPress_ = best != nullptr;
    if (!best && active) best = topButtonAt(*active, world, nullptr, bestZ);
    if (best) {
      pressedButton_ = best;
      best->pressed_ = true;
    } else {
      // Survivors carry no colliders, so only the scene is ray cast.
      pressed_ = active ? active->raycastFromScreen(px) : nullptr;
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
      const bool onLayer = &b->object().scene() == &scenes_->persistentScene();
      if (b->isActiveAndEnabled() && b->interactable && b->containsPoint(onLayer ? layerWorld : world)) b->click();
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

void Runtime::coveredFrame(float realDelta) {
  input.beginFrame();
  // The game's press ends where the cover begins, as a phone's activity takes the touches.
  pressed_ = nullptr;
  const Vec2 px = input.pointerPosition();
  const Vec2 layerWorld = screenLayerCamera().screenToWorld(px, 0).xy();
  SceneObject* root = overlay_->coverRoot();
  if (pressedButton_ && (!root || !isUnder(&pressedButton_->object(), root))) {
    pressedButton_->pressed_ = false;
    pressedButton_ = nullptr;
  }
  if (root && input.pointerWentDown()) {
    float z = 0;
    pressedButton_ = topButtonAt(scenes_->persistentScene(), layerWorld, nullptr, z, root);
    if (pressedButton_) pressedButton_->pressed_ = true;
  }
  if (input.pointerWentUp() && pressedButton_) {
    Button* b = pressedButton_;
    pressedButton_ = nullptr;
    b->pressed_ = false;
    if (b->isActiveAndEnabled() && b->interactable && b->containsPoint(layerWorld)) b->click();
  }
  overlay_->coveredFrame(realDelta);
}

void Runtime::runFrame(float realDelta) {
  // 0. The frame boundary: the overlay's callbacks, outside every game call. While it covers
  // the screen, the game's frame does not run at all.
  // A scene loaded at the end of the last frame still gets its first frame, so that what the
  // cover hides is a started screen (as a phone's game draws on while an advert's activity
  // opens).
  if (overlay_) {
    overlay_->frameBoundary(realDelta);
    if (overlay_->covering() && !freshScene_) {
      // The game falls silent under the cover, as a phone's game does under another activity.
      if (!covered_) {
        covered_ = true;
        volumeBeforeCover_ = audio_->masterVolume();
        audio_->setMasterVolume(0);
      }
      coveredFrame(realDelta);
      return;
    }
  }
  if (covered_) {
    covered_ = false;
    audio_->setMasterVolume(volumeBeforeCover_);
  }
  freshScene_ = false;

  // 1. Input and time.
  applyViewport();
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
  if (scenes_->loadCount() != loadsBefore) {
    physicsAccumulator_ = 0;
    freshScene_ = true;
    applyViewport();
  }
}

void Runtime::collectDrawList(DrawList& out) {
  out.clear();
  Scene* active = scenes_->activeScene();
  if (active) appendSceneDrawItems(*active, out);
  const size_t layerStart = out.items.size();
  appendSceneDrawItems(scenes_->persistentScene(), out);
  if (active && out.items.size() > layerStart) {
    // From the layer's camera to the scene's: same place on the screen, same size in pixels,
    // and in front of everything the scene shows.
    const Camera& layer = screenLayerCamera();
    const Camera& cam = active->camera();
    const float k = layer.pixelsPerUnit() / cam.pixelsPerUnit();
    for (size_t i = layerStart; i < out.items.size(); ++i) {
      DrawItem& item = out.items[i];
      item.center = cam.screenToWorld(layer.worldToScreen({item.center.x, item.center.y, 0}), 0).xy();
      item.size = {item.size.x * k, item.size.y * k};
      item.textHeight *= k;
      item.depth = kScreenLayerDepth + item.depth;
    }
  }
  if (textFloor_ > 0) {
    const Camera& cam = active ? active->camera() : scenes_->persistentScene().camera();
    const float floorHeight = textFloor_ / cam.pixelsPerUnit();
    for (std::vector<DrawItem>* items : {&out.items, &out.ahead})
      for (DrawItem& item : *items)
        if (item.kind == DrawKind::Text && item.textHeight < floorHeight) item.textHeight = floorHeight;
  }
  sortDrawList(out);
}

}  // namespace engine
