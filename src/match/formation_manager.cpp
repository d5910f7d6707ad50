/*
 * Checks both indices, then lets the turn's name pick a constant point or, in one case, a random
 * x.
 */
#include "match/formation_manager.h"

#include "engine/core/random.h"
#include "match/global_game_manager.h"

engine::Vec3 FormationManager::getPositionInFormation(int _formationIndex, int _UnitIndex) {
  const bool formationInRange = _formationIndex >= 0 && _formationIndex < formations;
  const bool unitInRange = _UnitIndex >= 0 && _UnitIndex <= 4;
  if (!formationInRange || !unitInRange) return {0, 0, 0};
  const std::string& turn = GlobalGameManager::whosTurn;
  if (turn == "player") {
    if (_formationIndex == 0) return {0, geometry::kSide1BaselineY, fixedZ};
    return {0, 6.7f, fixedZ};
  }
  if (turn == "opponent") {
    if (_formationIndex == 0 && _UnitIndex == 0) {
      // A second call gives another x, so roundTurnManager tests and places with one stored
      // result.
      const float x = engine::Random::global().floatRange(-kBaselineHalfSpan, kBaselineHalfSpan);
      return {x, kOpponentBaselineY, fixedZ};
    }
    if (_formationIndex == 0) return {0, 3.48f, fixedZ};
    return {0, -8.66f, fixedZ};
  }
  // The "Player" set by resetMatchState matches neither name and ends here until roundTurnManager
  // names the turn.
  return {0, 0, 0};
}
