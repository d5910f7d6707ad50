// BoardCopy: a still picture of the board (men, queen, striker, rails, pockets) taken from the
// match scene, and ShotSimulator, which plays one shot out on that picture in a world of its
// own, built through the same physics backend with the same settings and the pieces' own
// per-frame rules (drag by speed, the pocket's catch). The live match is never touched: the copy
// holds plain values, so the simulation may run on another thread while the match goes on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "match/board_geometry.h"
#include "match/classic_rules.h"
#include "match/match_rules.h"
#include "play/striker_physics.h"

namespace engine {
class Scene;
}

struct BoardCopy {
  struct Piece {
    engine::Vec2 position;
    float radius = geometry::kManRadius;
    float mass = 1;
    float restitution = 0.92f;
    float friction = 0.05f;
    float surfaceFriction = 0;
    float spinFriction = 0;      // radians/s²
    PieceKind kind = PieceKind::WhiteMan;
    int points = 0;              // its worth under the match's rules
    uint64_t objectId = 0;       // the scene object it was copied from
  };
  struct Striker {
    engine::Vec2 position;
    float radius = geometry::kStrikerRadius;
    float mass = StrikerPhysics::kMass;
    float angularDrag = StrikerPhysics::kAngularDrag;
    float restitution = StrikerPhysics::kRestitution;
    float friction = StrikerPhysics::kFriction;
    float surfaceFriction = StrikerPhysics::kSurfaceFriction;
    float spinFriction = StrikerPhysics::kSpinFriction * engine::kDegToRad;  // radians/s²
  };
  struct Rail {
    engine::Vec2 center;
    engine::Vec2 halfExtents;
    float restitution = 0.86f;
    float friction = 0.1f;
  };
  struct Pocket {
    engine::Vec2 center;
    float reach = geometry::kPocketRadius;         // a piece's centre this near the hole's centre enters it
    engine::Vec2 corner{-1, -1};  // see PocketScript
    float cornerReach = geometry::kCornerReach;
  };

  std::vector<Piece> pieces;  // in play only
  Striker striker;
  std::vector<Rail> rails;
  std::vector<Pocket> pockets;
  int queenState = 0;         // GlobalGameManager::QueenGeeti at the copy
  RuleSet ruleSet = RuleSet::Points;  // the rules the match is played by
  // Classic: the game at the copy and the side to play (what a stroke means depends on both).
  ClassicGame classic;
  MatchSide shooter = MatchSide::Two;
  float fixedStep = 0.02f;    // the scene's physics step

  // Reads the match scene: pieces tagged "ball" in play, the "Player"-tagged striker, rails
  // tagged "gatePost", pockets tagged "playerGoalTrigger".
  static BoardCopy fromScene(engine::Scene& scene);
};

// What one simulated shot did.
struct ShotOutcome {
  std::vector<int> pocketed;           // indices into BoardCopy::pieces, in drop order
  std::vector<engine::Vec2> restPositions;  // every piece's place at the end (pocketed: as it dropped)
  engine::Vec2 strikerRest;
  int firstTouched = -1;               // the first piece the striker met, -1 none
  int points = 0;
  bool queenPocketed = false;
  bool manPocketed = false;
  bool strikerPocketed = false;        // the pocket took the striker (Classic only)
  float seconds = 0;                   // simulated time until all came to rest (or the cap)
  int steps = 0;
};

class ShotSimulator {
 public:
  // Longest simulated time: the match's settle time after a shot.
  static constexpr float kMaxSeconds = 5.0f;
  // Everything slower than this counts as at rest.
  static constexpr float kRestSpeed = 0.05f;

  explicit ShotSimulator(const BoardCopy& board) : board_(board) {}
  // Puts the striker at `from` and plays the impulse out.
  ShotOutcome play(engine::Vec2 from, engine::Vec2 impulse) const;

 private:
  const BoardCopy& board_;
};
