#include "match/match_rules.h"

#include "frontend/tags.h"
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
  static const PointsRules points;
  switch (set) {
    case RuleSet::Points:
      break;
  }
  return points;
}
