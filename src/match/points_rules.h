// PointsRules: the game's own rule set (see MatchRules for what a rule set answers).
//
// Any side may pocket any piece: a white man is worth 10, a black man 5, the queen 25, credited to
// the side whose turn it is. A pocketed queen waits to be covered by the next man either side
// pockets; when a shot of side 1 or of the computer ends with nothing pocketed while the queen
// waits, she goes back to the board and her 25 points come off that side. Every pocketing keeps
// the turn; a shot that pockets nothing passes it. The match is over when every piece is off the
// board (or the match clock runs out) and the side with more points wins.
#pragma once

#include "match/match_rules.h"

class PointsRules final : public MatchRules {
 public:
  int pointsOf(PieceKind kind) const override;
  PocketingCredit creditPocketing(MatchTally& tally, PieceKind kind, TurnName turn) const override;
  ShotVerdict settleShot(const MatchTally& tally, Shooter shooter, bool pocketedInShot, int round) const override;
  void returnQueen(MatchTally& tally, MatchSide side) const override;
  bool boardCleared(const MatchTally& tally, int goalLimit) const override;
  MatchResult result(const MatchTally& tally, int gameMode, bool inTournament) const override;
  StrokeValue valueOfStroke(int queenState, const std::vector<PieceKind>& pocketed) const override;
};
