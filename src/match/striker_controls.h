// StrikerControls: what the referee needs of the two controls that shoot the striker: a
// person's (the handle, SHOOT and the pull, `playerController`) and the computer's (`OpponentAI`
// and the striker's `OpponentUnitController`). Both live in the play layer, above the match; the
// match scene hands the referee the play layer's implementation when it builds them
// (`GlobalGameManager::strikerControls`), so the referee decides who shoots without knowing
// either control.
#pragma once

namespace engine {
class SceneObject;
}

class StrikerControls {
 public:
  // Who may shoot from now on: a person through the striker control, the computer through its
  // opponent. Both false: nobody (the match stopped).
  virtual void allowShots(bool person, bool computer) = 0;
  // Called every frame with the match's striker: of its two controls, the person's is enabled
  // while a person may shoot and the computer's companion otherwise.
  virtual void followShooter(engine::SceneObject& striker) = 0;

 protected:
  ~StrikerControls() = default;
};
