/*
 * Recomputes the ring's visibility from the shared match state on each update, and answers ball
 * contacts through the unit's own audio source.
 */
#include "play/opponent_unit_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/render/renderer.h"
#include "frontend/tags.h"
#include "match/global_game_manager.h"

void OpponentUnitController::update() {
  if (selectionCircle == nullptr) return;
  // All three conditions must hold, so a goal hides the ring at the next update even while
  // opponentsTurn stays true.
  if (auto* r = selectionCircle->getComponent<engine::Renderer>())
    r->setShown(GlobalGameManager::opponentsTurn && canShowSelectionCircle &&
                !GlobalGameManager::goalHappened);
}

void OpponentUnitController::onCollisionEnter(const engine::Collision& collision) {
  if (collision.other != nullptr && collision.other->compareTag(tag::kBall)) PlaySfx(unitsBallHit);
}

void OpponentUnitController::PlaySfx(const engine::AudioClip& _clip) {
  auto* source = object().getComponent<engine::AudioSource>();
  if (source == nullptr) return;
  source->clip = _clip;
  if (!source->isPlaying()) source->play();
}
