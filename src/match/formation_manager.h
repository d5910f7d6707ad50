// FormationManager: the striker's home points by formation and unit, for the side named by
// GlobalGameManager::whosTurn.
#pragma once

#include "engine/core/math.h"
#include "match/board_geometry.h"

class FormationManager {
 public:
  static inline int formations = 5;        // formation indices 0 to 4
  static inline float fixedZ = geometry::kStrikerZ;  // depth of every home point

  static constexpr float kOpponentBaselineY = geometry::kSide2BaselineY;
  static constexpr float kBaselineHalfSpan = geometry::kBaselineHalfSpan;

  // The home point of unit `_UnitIndex` in formation `_formationIndex` (both 0 to 4) for the side
  // `whosTurn` names ("player" / "opponent", case-sensitive). The game asks for (0, 0): side 1's
  // baseline centre or a random x of side 2's baseline (geometry::kSide1BaselineY,
  // kSide2BaselineY), drawn afresh at each call. Any other turn name or an index outside 0 to 4 gives (0, 0, 0).
  static engine::Vec3 getPositionInFormation(int _formationIndex, int _UnitIndex);
};
