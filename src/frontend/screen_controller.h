// ScreenController: what every menu screen's controller shares. A tap (the first finger lifted,
// or the primary mouse button released) is cast into the scene from the main camera; the name
// of the object it hits is the button. The screen's own `pressButton` acts on the names it
// knows and ignores any other.
//
// Each frame: `language` shows the labels of the display language, then a `tapManager` is
// started while `canTap` holds, then the screen's own keys (`afterTaps`). A press usually plays
// the tap sound and pulses the button with `animateButton`, which closes taps (`canTap` false)
// until the pulse is over; the press's own wait runs on regardless.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/tasks/task.h"

class ScreenController : public engine::Component {
 public:
  struct Ray {
    engine::Vec3 origin;
    engine::Vec3 direction{0, 0, 1};
  };
  struct RayHit {
    engine::SceneObject* object = nullptr;
    engine::Vec3 point;
  };

  // Taps may start a new tapManager. Cleared while a press pulse runs.
  bool canTap = true;
  // Each half of the press pulse lasts about 1 / speed seconds.
  float buttonAnimationSpeed = 9;
  engine::AudioClip tapSfx;
  Ray ray;
  RayHit hitInfo;
  // Parallel label lists: entry i of `eng_text` is the English twin of entry i of `arab_text`.
  // Empty slots are skipped.
  std::vector<engine::SceneObject*> eng_text = std::vector<engine::SceneObject*>(10, nullptr);
  std::vector<engine::SceneObject*> arab_text = std::vector<engine::SceneObject*>(10, nullptr);

  explicit ScreenController(float animationSpeed) : buttonAnimationSpeed(animationSpeed) {}

  // Adds a label pair to the language lists (fills an empty slot first).
  void addLabelPair(engine::SceneObject* english, engine::SceneObject* arabic);

  void update() override;

  // One poll of this frame's input: a tap on a named object starts that button's press.
  // Returns the press's frame task (empty when there was none).
  engine::Task tapManager();
  // The press pulse of `_btn`: grows its x and y by 1.1 and back, then opens taps again.
  engine::Task animateButton(engine::SceneObject* _btn);
  // Sets `_clip` on the controller's audio source and plays it unless it already plays.
  void playSfx(engine::AudioClip _clip);
  // Shows the labels of the display language, hides the others.
  virtual void language();

  // A press on a widget (a button bound to an operation): the tap sound, the pulse, the action.
  void pressWidget(engine::SceneObject& button, const std::function<void()>& action);

 protected:
  // The press of the button named `name` (the hit object is `hitInfo.object`); an empty task for
  // a name the screen does not know.
  virtual engine::Task pressButton(std::string_view name) = 0;
  // The screen's own per-frame work after the taps (keys).
  virtual void afterTaps() {}

 private:
  // The object under this frame's tap, or null. A release is a tap only when this screen saw
  // its press: the press that opened this screen, on the screen before, taps nothing here.
  engine::SceneObject* pollTap();
  bool pressSeen_ = false;
};
