// PieceBehaviour: what every piece on the board does, shared by the white man (`BallManager`),
// the black man (`BallManager2`) and the queen (`QueenManager`); the differences are data
// (`PieceRules`).
//
// Each frame it tunes the body's drag by speed (free glide while fast, quick stop once slow);
// after each frame it holds the piece on the board plane (z −0.5); a rail hit ("gatePost")
// plays `ballHitPost`; and entering a pocket trigger ("playerGoalTrigger") credits the side
// whose turn it is, updates the queen state, starts the pocketing sequence on this component
// and takes the piece out of play. An "opponentGoalTrigger" takes it out without points.
// Whether it drops is the pocket's catch, judged on where the piece is and on the straight way
// it was on as its last two physics steps began (kept each frame for that).
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/tasks/task.h"
#include "match/board_geometry.h"
#include "match/match_rules.h"

class PocketScript;

// What differs between the three kinds of piece. What a pocketing of each kind credits is the
// match's rules' answer (MatchRules), not the piece's.
struct PieceRules {
  PieceKind kind;
  const char* scoreLogPrefix;  // logged with side 1's new score (the queen logs it alone)
  bool retagWhenPocketed;      // "abc" after a pocket; the queen keeps "ball" for its return
  double outOfPlaySeconds;     // pocketed until deactivated
};

class PieceBehaviour : public engine::Component {
 public:
  static constexpr float kBoardZ = geometry::kPieceZ;
  static constexpr float kSlowSpeed = 0.5f;   // below this the piece is brought to rest
  static constexpr float kSlowDrag = 2.0f;
  static constexpr float kGlideDrag = 0.9f;

  // Found when the piece is created: the object tagged "GameController".
  engine::SceneObject* gameController = nullptr;
  engine::AudioClip ballHitPost;  // rail hit sound (editor)
  float ballSpeed = 0;            // speed in the current frame, units/s
  engine::SceneObject* striker = nullptr;  // only for DistanceCalculator (editor)
  float distance = 0;             // last DistanceCalculator result

  const PieceRules& rules() const { return rules_; }
  // What this piece is worth under the match's rules.
  int points() const;

  void awake() override;
  void update() override;
  void lateUpdate() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  void onTriggerEnter(engine::Collider& other) override;

  // Drag by speed: 2.0 below 0.5 units/s, 0.9 from 0.5 on.
  void manageBallFriction();
  // Sets the clip of the piece's source and plays it unless the source is already playing.
  void playSfx(engine::AudioClip _clip);
  // Deactivates the piece's own object after its out-of-play time, unless it has come back into
  // play since (a returned queen) — `pocketing` is the count of the drop it waits for.
  engine::Task wait(int pocketing);
  // Stores the distance between `striker` and the piece in `distance`.
  void DistanceCalculator();

 protected:
  explicit PieceBehaviour(const PieceRules& rules) : rules_(rules) {}
  PieceBehaviour(const PieceBehaviour&) = default;

 private:
  // Points and queen state for a pocket trigger; starts the pocketing sequence.
  void scorePocketing();
  void startPocketingSequence();
  // Invisible, kinematic and at rest; retagged per the rules.
  void takeOutOfPlay();

  // The piece's body, found at its first frame (a copy finds its own).
  engine::RigidBody* body();
  // Whether the piece was on a path into `hole` when one of its last two physics steps began
  // (PocketScript::catchesStepFrom). The trigger reports an entry a step late, by when a fast man
  // may have struck both rails behind the hole and be on its way out.
  bool caughtOnItsWay(const PocketScript& hole) const;

  // Where the piece was and how it moved as each of its last two physics steps began ([0] the
  // latest), taken at the frames after them. A state is dropped when anything but a rail
  // strikes the piece (its path since is no longer straight).
  struct StepStart {
    bool known = false;
    engine::Vec3 position{};
    engine::Vec3 velocity{};
  };
  StepStart stepStarts_[2];

  PieceRules rules_;
  int pocketings_ = 0;  // drops so far; a wait acts only for the latest one
  engine::RigidBody* body_ = nullptr;
};
