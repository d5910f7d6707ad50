// TeamsManager: the fixed playing values of the 21 teams (flags).
#pragma once

#include "engine/core/math.h"

class TeamsManager {
 public:
  static constexpr int kTeamCount = 21;  // team indices 0 to 20

  // The settings of team `_teamID`: x the shot power (3 to 9), y the turn time in seconds (3 to
  // 10). Any index outside 0 to 20, negative ones included, gives (3, 3). No side effects.
  static engine::Vec2 getTeamSettings(int _teamID);
};
