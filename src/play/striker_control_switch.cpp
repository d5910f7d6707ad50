/*
 * Writes the shooting permission into two static flags; the striker's controls change only at the
 * next followShooter call, which reads the person's flag alone, so the companion is enabled even
 * when neither side may shoot.
 */
#include "play/striker_control_switch.h"

#include "play/opponent_ai.h"
#include "play/opponent_unit_controller.h"
#include "play/player_controller.h"

void StrikerControlSwitch::allowShots(bool person, bool computer) {
  playerController::canShoot = person;
  OpponentAI::opponentCanShoot = computer;
}

void StrikerControlSwitch::followShooter(engine::SceneObject& striker) {
  // A changed component count also renews the lookup, so a control added later is found.
  if (&striker != controlsOf_ || striker.components().size() != controlsCount_) {
    controlsOf_ = &striker;
    controlsCount_ = striker.components().size();
    strikerControl_ = striker.getComponent<playerController>();
    strikerCompanion_ = striker.getComponent<OpponentUnitController>();
  }
  playerController* const control = strikerControl_;
  OpponentUnitController* const companion = strikerCompanion_;
  const bool playerControls = playerController::canShoot;
  if (control && control->enabled() != playerControls) control->setEnabled(playerControls);
  if (companion && companion->enabled() == playerControls) companion->setEnabled(!playerControls);
}
