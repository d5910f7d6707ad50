#include "match/points_rules.h"

#include "match/piece_points.h"

int PointsRules::pointsOf(PieceKind kind) const {
  switch (kind) {
    case PieceKind::WhiteMan:
      return kWhiteManPoints;
    case PieceKind::BlackMan:
      return kBlackManPoints;
    case PieceKind::Queen:
      return kQueenPoints;
  }
  return 0;
}

PocketingCredit PointsRules::creditPocketing(MatchTally& tally, PieceKind kind, TurnName turn) const {
  PocketingCredit credit;
  // Any man covers a waiting queen, whichever side pockets it.
  if (kind != PieceKind::Queen && tally.queenState == kQueenPocketed) {
    tally.queenState = kQueenCovered;
    credit.queenCovered = true;
  }
  tally.pocketedPieces += 1;
  if (kind == PieceKind::Queen) {
    tally.queenState = kQueenPocketed;
    credit.queenPocketed = true;
  }
  // The side whose turn it is. Before the match's first turn is named, a white man credits
  // nobody, while a black man or the queen goes to side 2 (anything but side 1's name is side 2's
  // turn for them).
  if (turn == TurnName::Side1) {
    credit.side = MatchSide::One;
  } else if (kind != PieceKind::WhiteMan || turn == TurnName::Side2) {
    credit.side = MatchSide::Two;
  }
  if (credit.side == MatchSide::None) return credit;
  credit.points = pointsOf(kind);
  (credit.side == MatchSide::One ? tally.side1Points : tally.side2Points) += credit.points;
  return credit;
}

ShotVerdict PointsRules::settleShot(const MatchTally& tally, Shooter shooter, bool pocketedInShot, int round) const {
  ShotVerdict verdict;
  const bool queenWaits = tally.queenState == kQueenPocketed;
  switch (shooter) {
    case Shooter::Side1:
      verdict.nextRound = pocketedInShot ? 1 : 2;
      if (!pocketedInShot && queenWaits) verdict.queenReturnedBy = MatchSide::One;
      break;
    case Shooter::Player2:
      // Player 2's waiting queen stays pocketed when the shot pockets nothing.
      verdict.nextRound = pocketedInShot ? 2 : 1;
      break;
    case Shooter::Computer:
      verdict.nextRound = pocketedInShot ? 2 : 1;
      if (!pocketedInShot && queenWaits) verdict.queenReturnedBy = MatchSide::Two;
      break;
    case Shooter::Unknown:
      verdict.nextRound = round;
      break;
  }
  return verdict;
}

void PointsRules::returnQueen(MatchTally& tally, MatchSide side) const {
  if (side == MatchSide::One) tally.side1Points -= kQueenPoints;
  if (side == MatchSide::Two) tally.side2Points -= kQueenPoints;
  tally.queenState = kQueenOnBoard;
  tally.pocketedPieces -= 1;
}

bool PointsRules::boardCleared(const MatchTally& tally, int goalLimit) const { return tally.pocketedPieces > goalLimit; }

MatchResult PointsRules::result(const MatchTally& tally, int gameMode, bool inTournament) const {
  return resultByPoints(tally, gameMode, inTournament);
}

StrokeValue PointsRules::valueOfStroke(int queenState, const std::vector<PieceKind>& pocketed) const {
  StrokeValue value;
  MatchTally tally;
  tally.queenState = queenState;
  for (PieceKind kind : pocketed) {
    const PocketingCredit credit = creditPocketing(tally, kind, TurnName::Side1);
    if (credit.queenCovered) value.queenCovered = true;
    if (credit.queenPocketed) {
      value.queenPocketed = true;
    } else {
      value.menPoints += credit.points;
    }
  }
  value.turnKept = !pocketed.empty();
  return value;
}
