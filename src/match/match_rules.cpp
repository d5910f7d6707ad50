/*
 * Turns the turn text and unit tags into enums, hands out the shared rule-set objects and works
 * out a result from two scores. It keeps no match state, so calls need no particular order.
 */
#include "match/match_rules.h"

#include "frontend/tags.h"
#include "match/classic_match_rules.h"
#include "match/piece_points.h"
#include "match/points_rules.h"

TurnName turnNameOf(std::string_view whosTurn) {
  if (whosTurn == "player") return TurnName::Side1;
  if (whosTurn == "opponent") return TurnName::Side2;
  return TurnName::Other;
}

Shooter shooterOf(std::string_view unitTag) {
  if (unitTag == tag::kPlayer) return Shooter::Side1;
  if (unitTag == tag::kPlayer2) return Shooter::Player2;
  if (unitTag == tag::kOpponent) return Shooter::Computer;
  return Shooter::Unknown;
}

const MatchRules& MatchRules::of(RuleSet set) {
  // Built on the first call and shared from then on, so callers must not delete what they get.
  static const PointsRules points;
  static const ClassicMatchRules classic;
  switch (set) {
    case RuleSet::Points:
      break;
    case RuleSet::Classic:
      return classic;
  }
  // Outside the switch, so a value that is no named rule set also gets Points.
  return points;
}

MatchResult MatchRules::resultByPoints(const MatchTally& tally, int gameMode, bool inTournament) {
  MatchResult r;
  // Equal scores take neither branch and keep the default Draw.
  if (tally.side1Points > tally.side2Points) {
    r.winner = MatchWinner::Side1;
  } else if (tally.side2Points > tally.side1Points) {
    r.winner = MatchWinner::Side2;
  }
  if (gameMode == 0) {
    // With 40 to 35 the picture is 0 and a win is added; 35 to 40 gives 1 and adds nothing.
    r.statusPicture = r.winner == MatchWinner::Side1 ? 0 : r.winner == MatchWinner::Side2 ? 1 : 4;
    if (r.winner == MatchWinner::Side1) {
      r.winsAdded = 1;
      r.coinsAdded = kWinCoins;
      r.tournamentMatchResult = 1;
    }
    // Outside the win branch, so a lost or drawn tournament match is recorded too, with result 0.
    r.recordsTournament = inTournament;
  } else if (gameMode == 1) {
    r.statusPicture = r.winner == MatchWinner::Side1 ? 2 : r.winner == MatchWinner::Side2 ? 3 : 4;
  } else {
    r.statusPicture = -1;  // no such mode: no picture, nothing saved
  }
  return r;
}

