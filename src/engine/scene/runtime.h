// Runtime: the process's engine services and the frame loop that ties them together.
// One Runtime drives one game; tests make a fresh one each.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/draw_list.h"
#include "engine/scene/frame_overlay.h"
#include "engine/scene/scene_manager.h"
#include "engine/tasks/task_scheduler.h"

namespace engine {

class Runtime {
 public:
  using PhysicsFactory = std::function<std::unique_ptr<PhysicsWorld>()>;

  // Starts with an in-memory profile, the null audio device and the linked physics backend.
  Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  Clock clock;
  Input input;
  Device device;

  Random& random() { return Random::global(); }
  PreferenceStore& prefs() { return *prefs_; }
  void setPrefs(std::unique_ptr<PreferenceStore> prefs);
  AudioDevice& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioDevice> audio);
  SceneManager& scenes() { return *scenes_; }
  TaskScheduler& tasks() { return *tasks_; }
  std::unique_ptr<PhysicsWorld> makePhysicsWorld() const;
  void setPhysicsFactory(PhysicsFactory factory) { physicsFactory_ = std::move(factory); }

  // One frame (see DESIGN "The frame"), steps 1 to 7: input, physics, pointer, update, tasks,
  // late update and end of frame, deferred work. Drawing is the caller's (`collectDrawList`).
  void runFrame(float realDelta);
  // The active scene's picture for this frame with the survivors' screen-space layer on top:
  // survivors are laid out in their own scene's camera, the same on every screen and window
  // size, and drawn above everything of the active scene.
  void collectDrawList(DrawList& out);
  // The camera of the survivors' layer, sized to the active scene's viewport.
  const Camera& screenLayerCamera();
  // Whether a button of the survivors' layer is under the screen point: such a point belongs
  // to the layer, and no ray cast of a scene finds anything there.
  bool screenLayerTakes(Vec2 screenPx);

  // The size in pixels of what the game is drawn on (the window's output, a headless canvas).
  // Each frame the active scene's camera takes it before anything runs, a freshly loaded
  // scene's camera too, so layouts that follow the window's shape see the real one.
  void setViewportSize(int widthPx, int heightPx);
  // The smallest line height, in the output's pixels, any text is drawn at (0: none). A text
  // laid out smaller (a small label in a short window) is drawn at this height, about its own
  // anchor, so it stays readable on a phone; everything else keeps the size it was laid out at.
  void setTextFloor(float linePixels) { textFloor_ = linePixels; }
  float textFloor() const { return textFloor_; }

  // The overlay that shares the frames (the desktop's test adverts), or null. Not owned.
  void setOverlay(FrameOverlay* overlay) { overlay_ = overlay; }
  FrameOverlay* overlay() const { return overlay_; }

  // Objects that received pointer presses, for tests.
  SceneObject* pressedObject() const { return pressed_; }

 private:
  void handlePointer();
  // The frame while the overlay covers the game: only its buttons.
  void coveredFrame(float realDelta);

  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<SceneManager> scenes_;
  PhysicsFactory physicsFactory_;
  double physicsAccumulator_ = 0;
  SceneObject* pressed_ = nullptr;
  class Button* pressedButton_ = nullptr;
  int pressLoad_ = 0;  // the scene load in which the press was made
  FrameOverlay* overlay_ = nullptr;
  int viewportWidth_ = 0;  // 0: the cameras keep their own size
  int viewportHeight_ = 0;
  float textFloor_ = 0;
  void applyViewport();
  bool freshScene_ = false;
  bool layerPress_ = false;
  bool covered_ = false;           // the last frame was under the overlay's cover
  float volumeBeforeCover_ = 1;  // the pointer's press was taken by the survivors' layer  // loaded at the end of the last frame, not yet updated
};

}  // namespace engine
