// playerColliderManager: plays a knock when its unit hits a piece ("ball"); contacts with the
// computer's units ("Opponent") and anything else stay silent.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

class playerColliderManager : public engine::Component {
 public:
  engine::AudioClip unitsBallHit;  // editor setting

  void onCollisionEnter(const engine::Collision& collision) override;

  // Sets the unit's audio source clip and starts it unless it is already playing.
  void PlaySfx(const engine::AudioClip& _clip);
};
