// PlayerModel: how a person of some skill plays side 1, for measuring what the game is like to
// play (bench_player_model) and for autoplay runs that stand in for such a person. It chooses a
// shot from a still picture of the board the way a human sees it, then spoils it by that
// person's hand. The shot is played through the real controls by Autoplay.
//
//   casual choice: the piece nearest a pocket, to that pocket, from the baseline point that
//                  needs the least cut; the strength judged to be just enough (a few trial
//                  shots on the copy of the board, as an experienced eye would), or full force
//   random:        full force in a random direction over the board from a random clear point
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/random.h"
#include "play/board_copy.h"
#include "play/shot_planner.h"

struct PlayerModel {
  enum class Kind { Casual, Random };
  Kind kind = Kind::Casual;
  float aimDegrees = 3;         // standard deviation of the played direction
  float strengthSpread = 0.1f;  // the played strength is off by up to this fraction, evenly spread
  bool fullForce = false;       // casual choice, but always at full strength

  // The named models: "beginner" (6°), "casual" (3°), "good" (1°), "perfect" (0°), "random",
  // and "casual-full" (3°, always full force). Nothing for any other name.
  static std::optional<PlayerModel> named(std::string_view name);

  // The casual choice before any error: the target, the pocket, the baseline point, the
  // direction and the judged strength. Invalid when no piece is on the board.
  PlannedShot aim(const BoardCopy& board, const ShooterSide& side) const;
  // The shot as this person plays it: `aim` (or the random shot) with the hand's error drawn
  // from `rng`. Invalid when no piece is on the board.
  PlannedShot play(const BoardCopy& board, const ShooterSide& side, engine::Random& rng) const;

  // Fractions of full strength the strength judgement tries, softest first.
  static constexpr float kTrialStrengths[] = {0.3f, 0.42f, 0.55f, 0.7f, 0.85f, 1.0f};
  // The judged strength is the softest trial that drops the target, raised by this margin.
  static constexpr float kStrengthMargin = 1.15f;
};
