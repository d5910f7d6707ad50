// ClassicMatchRules: the international rules as the match's rule set. What a Classic stroke does
// is decided once it has settled, by ClassicRules on the whole stroke (ClassicReferee plays that on
// the scene); this class answers the per-piece questions the match and the planner ask of any rule
// set: what a piece is worth, and the result once the game's score is in the match's scores.
#pragma once

#include "match/match_rules.h"

class ClassicMatchRules final : public MatchRules {
 public:
  int pointsOf(PieceKind kind) const override;
  // A pocketing counts the piece off the board; its worth comes with the board's end.
  PocketingCredit creditPocketing(MatchTally& tally, PieceKind kind, TurnName turn) const override;
  // The stroke's verdict is the referee's: the round stays as it is here.
  ShotVerdict settleShot(const MatchTally& tally, Shooter shooter, bool pocketedInShot, int round) const override;
  void returnQueen(MatchTally& tally, MatchSide side) const override;
  // A Classic game ends on its boards' points, never on the pieces pocketed.
  bool boardCleared(const MatchTally& tally, int goalLimit) const override;
  MatchResult result(const MatchTally& tally, int gameMode, bool inTournament) const override;
  StrokeValue valueOfStroke(int queenState, const std::vector<PieceKind>& pocketed) const override;
};
