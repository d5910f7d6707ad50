/*
 * Answers the match's per-piece questions under Classic rules while leaving verdicts to the
 * referee. Pocketings are counted but award no points here, settleShot hands the round back
 * unchanged, and result compares the scores already stored in the tally.
 */
#include "match/classic_match_rules.h"

#include "match/classic_rules.h"

int ClassicMatchRules::pointsOf(PieceKind kind) const { return kind == PieceKind::Queen ? ClassicRules::kQueenPoints : 1; }

PocketingCredit ClassicMatchRules::creditPocketing(MatchTally& tally, PieceKind kind, TurnName turn) const {
  (void)turn;
  tally.pocketedPieces += 1;
  PocketingCredit credit;
  credit.queenPocketed = kind == PieceKind::Queen;
  return credit;
}

ShotVerdict ClassicMatchRules::settleShot(const MatchTally& tally, Shooter shooter, bool pocketedInShot, int round) const {
  (void)tally;
  (void)shooter;
  (void)pocketedInShot;
  return {round, MatchSide::None};
}

void ClassicMatchRules::returnQueen(MatchTally& tally, MatchSide side) const {
  (void)side;
  tally.queenState = kQueenOnBoard;
}

bool ClassicMatchRules::boardCleared(const MatchTally& tally, int goalLimit) const {
  (void)tally;
  (void)goalLimit;
  return false;
}

MatchResult ClassicMatchRules::result(const MatchTally& tally, int gameMode, bool inTournament) const {
  return resultByPoints(tally, gameMode, inTournament);
}

// Walks the pocketed pieces in order, without touching the match.
StrokeValue ClassicMatchRules::valueOfStroke(int queenState, const std::vector<PieceKind>& pocketed) const {
  StrokeValue value;
  for (PieceKind kind : pocketed) {
    if (kind == PieceKind::Queen) {
      value.queenPocketed = true;
    } else {
      value.menPoints += 1;
      // Order matters: queen then man counts as covered, man then queen does not, unless the queen
      // was already pocketed before this stroke.
      if (queenState == kQueenPocketed || value.queenPocketed) value.queenCovered = true;
    }
  }
  value.turnKept = !pocketed.empty();
  return value;
}
