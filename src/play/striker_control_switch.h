// StrikerControlSwitch: the play layer's StrikerControls. It writes who may shoot into
// `playerController::canShoot` and `OpponentAI::opponentCanShoot`, and keeps the striker's
// `playerController` enabled exactly while a person may shoot and its `OpponentUnitController`
// while not. The match scene adds it beside the referee and gives the referee its address.
#pragma once

#include <cstddef>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "match/striker_controls.h"

class playerController;
class OpponentUnitController;

class StrikerControlSwitch final : public engine::Component, public StrikerControls {
 public:
  void allowShots(bool person, bool computer) override;
  void followShooter(engine::SceneObject& striker) override;

 private:
  // The striker's two controls, looked up again when the striker or its components change.
  engine::SceneObject* controlsOf_ = nullptr;
  size_t controlsCount_ = 0;
  playerController* strikerControl_ = nullptr;
  OpponentUnitController* strikerCompanion_ = nullptr;
};
