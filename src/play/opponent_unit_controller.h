// OpponentUnitController: the striker's companion during the computer's turn. Shows the
// striker's turn ring while side 2 is to play and plays a knock when the striker hits a piece.
// The match state enables it on the striker while `playerController::canShoot` is false.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class OpponentUnitController final : public engine::Component {
 public:
  // Editor settings.
  int unitIndex = 0;                  // 1-based, set by the computer opponent's set-up
  bool canShowSelectionCircle = true;
  engine::SceneObject* selectionCircle = nullptr;  // the turn ring
  engine::AudioClip unitsBallHit;     // played on contact with a "ball"

  void update() override;
  void onCollisionEnter(const engine::Collision& collision) override;

  // Sets the unit's audio source clip and starts it unless it is already playing.
  void PlaySfx(const engine::AudioClip& _clip);
};
