/*
 * Turns pointer input into button presses for the menu screens. Each frame update notes a new
 * press, sets the labels, then starts tapManager, which asks pollTap for the object under a
 * release and passes its name to pressButton. animateButton holds canTap false during its pulse;
 * update and pressWidget both check that flag, so no other press starts meanwhile.
 */
#include "frontend/screen_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "frontend/pub_r.h"

namespace {
void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}
}  // namespace

void ScreenController::addLabelPair(engine::SceneObject* english, engine::SceneObject* arabic) {
  // Equal lengths keep entry i of both lists a pair. A slot with just one label set counts as
  // taken.
  arab_text.resize(eng_text.size(), nullptr);
  for (size_t i = 0; i < eng_text.size(); ++i) {
    if (!eng_text[i] && !arab_text[i]) {
      eng_text[i] = english;
      arab_text[i] = arabic;
      return;
    }
  }
  eng_text.push_back(english);
  arab_text.push_back(arabic);
}

void ScreenController::update() {
  const engine::Input& in = input();
  if (in.pointerWentDown() || (in.touchCount() > 0 && in.touches().front().phase == engine::TouchPhase::Began))
    pressSeen_ = true;
  language();
  if (canTap) startTask(tapManager());
  afterTaps();
}

void ScreenController::language() {
  const bool english = pubR::language_option == 0;
  // The English list bounds both.
  for (size_t i = 0; i < eng_text.size(); ++i) {
    setActiveIf(eng_text[i], english);
    if (i < arab_text.size()) setActiveIf(arab_text[i], !english);
  }
}

engine::SceneObject* ScreenController::pollTap() {
  const engine::Input& in = input();
  engine::Vec2 at;
  if (in.touchCount() > 0 && in.touches().front().phase == engine::TouchPhase::Ended) {
    at = in.touches().front().position;
  } else if (in.pointerWentUp()) {
    at = in.pointerPosition();
  } else {
    return nullptr;
  }
  if (!pressSeen_) return nullptr;
  // Used up even when the ray then hits nothing, so one press gives at most one tap.
  pressSeen_ = false;
  // The camera looks along +z from in front of everything: the ray starts at the screen point.
  ray.origin = camera().screenToWorld(at, 0);
  ray.direction = {0, 0, 1};
  hitInfo.object = scene().raycastFromScreen(at);
  hitInfo.point = ray.origin;
  return hitInfo.object;
}

engine::Task ScreenController::tapManager() {
  engine::SceneObject* hit = pollTap();
  if (!hit) return {};
  return pressButton(hit->name());
}

engine::Task ScreenController::animateButton(engine::SceneObject* _btn) {
  // Returns before canTap is cleared, so a null button leaves taps open.
  if (!_btn) co_return;
  canTap = false;
  // Taken as the resting scale, so a second pulse on the same button must not start midway: it
  // would return to an enlarged size.
  const engine::Vec3 start = _btn->localScale();
  const engine::Vec3 destination = start * 1.1f;
  float t = 0;
  for (;;) {
    // At speed 9 and 60 frames a second t grows by 0.15 a frame, so it passes 1 on the seventh
    // frame and each half takes about 0.12 s.
    t += clock().deltaTime() * buttonAnimationSpeed;
    _btn->setLocalScale({engine::smoothStep(start.x, destination.x, t), engine::smoothStep(start.y, destination.y, t),
                         _btn->localScale().z});
    co_await engine::NextFrame{};
    if (t > 1) break;
  }
  float r = 0;
  for (;;) {
    r += clock().deltaTime() * buttonAnimationSpeed;
    _btn->setLocalScale({engine::smoothStep(destination.x, start.x, r), engine::smoothStep(destination.y, start.y, r),
                         _btn->localScale().z});
    co_await engine::NextFrame{};
    if (r > 1) break;
  }
  canTap = true;
}

void ScreenController::playSfx(engine::AudioClip _clip) {
  auto* source = object().getComponent<engine::AudioSource>();
  if (!source) return;
  // Read before the clip is replaced; a source that is already playing is not started again.
  const bool playing = source->isPlaying();
  source->clip = std::move(_clip);
  if (!playing) source->play();
}

void ScreenController::pressWidget(engine::SceneObject& button, const std::function<void()>& action) {
  if (!canTap) return;
  playSfx(tapSfx);
  startTask(animateButton(&button));
  if (action) action();
}
