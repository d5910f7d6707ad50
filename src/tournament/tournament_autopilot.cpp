/*
 * Taps the tournament's buttons through the pointer input, one step per frame. Before a frame it
 * either lifts the press it made last, counts down the pause, or looks for an open button in the
 * active scene and presses at that button's place on the screen.
 */
#include "tournament/tournament_autopilot.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "frontend/button_names.h"
#include "frontend/scene_names.h"
#include "tournament/tournament_manager.h"

namespace {

// The button to press in `scene`, or null while there is none.
engine::SceneObject* buttonToPress(engine::Scene& scene) {
  if (scene.name() == scene::kTournament) {
    engine::SceneObject* start = scene.findByName(std::string(button::tournament::kStart));
    auto* box = start ? start->getComponent<engine::BoxCollider>() : nullptr;
    engine::SceneObject* managerObject = scene.findByName("TournamentManager");
    auto* manager = managerObject ? managerObject->getComponent<TournamentManager>() : nullptr;
    // The start button counts only while its collider is enabled and the manager accepts taps; an
    // early press would still cost the full pause.
    return box && box->enabled() && manager && manager->canTap ? start : nullptr;
  }
  if (scene.name() == scene::kGame) {
    engine::SceneObject* next = scene.findByName(std::string(button::pause::kContinueTournament));
    return next && next->activeInHierarchy() ? next : nullptr;
  }
  return nullptr;
}

}  // namespace

void TournamentAutopilot::beforeFrame(engine::Runtime& runtime) {
  if (pressed_) {
    runtime.input.pushPointerButton(false, at_);
    pressed_ = false;
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  engine::Scene* scene = runtime.scenes().activeScene();
  if (!scene || !scene->isOpen()) return;
  engine::SceneObject* target = buttonToPress(*scene);
  if (!target) return;
  at_ = scene->camera().worldToScreen(target->position());
  runtime.input.pushPointerButton(true, at_);
  pressed_ = true;
  // Counting starts after the lift: with a press before frame 0, the lift comes before frame 1,
  // the count runs before frames 2 to 61, and the next press comes before frame 62 at the
  // earliest.
  wait_ = kPressInterval;
}
