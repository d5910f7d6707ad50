/*
 * Picks at most one hint a frame from the match's shared state and shows its line in the current
 * language. On waking, the profile decides whether to teach at all. Each update then counts side
 * 1's shots, tracks the handle and redraws when the hint or the language changes. Teaching ends
 * after two shots or a finished match; until the first touch, the late update keeps refilling the
 * first turn's clock.
 */
#include "play/first_match_hints.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene.h"
#include "frontend/pub_r.h"
#include "frontend/tags.h"
#include "match/global_game_manager.h"
#include "play/player_controller.h"
#include "profile/profile_keys.h"

namespace {
void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}
}  // namespace

void FirstMatchHints::awake() {
  teaching_ = profile::readInt(prefs(), profile::kFinishedAMatch) != 1;
  show(kHintCount);
}

GlobalGameManager* FirstMatchHints::referee() {
  if (!referee_) {
    if (engine::SceneObject* o = scene().findWithTag(tag::kGameController)) referee_ = o->getComponent<GlobalGameManager>();
  }
  return referee_;
}

// kHintCount matches no index, so passing it hides both languages' lines and the plate.
void FirstMatchHints::show(int hint) {
  shown_ = hint;
  shownArabic_ = pubR::language_option != 0;
  const bool arabicShown = shownArabic_;
  for (int i = 0; i < kHintCount; ++i) {
    setActiveIf(english[static_cast<size_t>(i)], i == hint && !arabicShown);
    setActiveIf(arabic[static_cast<size_t>(i)], i == hint && arabicShown);
  }
  setActiveIf(plate, hint != kHintCount);
}

void FirstMatchHints::update() {
  if (GlobalGameManager::gameIsFinished) {
    if (profile::readInt(prefs(), profile::kFinishedAMatch) != 1) prefs().setInt(profile::kFinishedAMatch, 1);
    teaching_ = false;
  }
  if (input().pointerWentDown() || input().touchCount() > 0) touched_ = true;
  GlobalGameManager* gm = referee();
  if (!teaching_ || !gm) {
    if (shown_ != kHintCount) show(kHintCount);
    return;
  }
  const bool shooting = GlobalGameManager::shootHappened;
  const bool sideOne = GlobalGameManager::round % 2 != 0 && GlobalGameManager::playersTurn;
  // Counts a shot once, on the frame shootHappened turns true, however long it stays true.
  if (shooting && !wasShooting_ && sideOne) ++shots_;
  wasShooting_ = shooting;
  if (GlobalGameManager::round != lastRound_ || shooting) {
    // lastRound_ starts at 0, so meeting round 1 keeps firstTurn_; going from 1 to 2 clears it.
    if (GlobalGameManager::round != lastRound_ && lastRound_ != 0) firstTurn_ = false;
    lastRound_ = GlobalGameManager::round;
    handleMoved_ = false;
    // Taken again on each frame of a shot, so movement is measured from where the handle was last
    // seen then.
    if (gm->StrikerPos) handleX_ = gm->StrikerPos->position().x;
  }
  if (shots_ >= kShotsTaught) {
    teaching_ = false;
    show(kHintCount);
    return;
  }
  int hint = kHintCount;
  if (sideOne && !shooting && !GlobalGameManager::goalHappened) {
    engine::SceneObject* handle = gm->StrikerPos;
    if (handle && handle->activeInHierarchy()) {
      // Latched: from x = 1.0, reaching 1.4 counts, and sliding back does not undo it.
      if (std::fabs(handle->position().x - handleX_) > 0.3f) handleMoved_ = true;
      const bool shootShown = gm->ShootButton && gm->ShootButton->activeInHierarchy();
      hint = handleMoved_ && shootShown ? kShoot : kSlide;
    } else if (gm->Striker && gm->Striker->activeInHierarchy() && playerController::canShoot) {
      hint = kPull;
    }
  }
  if (hint != shown_ || (pubR::language_option != 0) != shownArabic_) show(hint);
}

void FirstMatchHints::lateUpdate() {
  // The first turn's clock stands full until the player has touched the screen.
  if (!teaching_ || touched_ || !firstTurn_) return;
  GlobalGameManager* gm = referee();
  if (gm && GlobalGameManager::playersTurn && !GlobalGameManager::shootHappened) gm->fillTimeBar(1);
}
