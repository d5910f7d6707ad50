/*
 * Looks up a team's pair of values by index in a fixed table. The range check comes before the
 * cast to size_t, so a negative index never reaches the table.
 */
#include "frontend/teams_manager.h"

#include <array>

namespace {

// Shot power and turn time by team index.
constexpr std::array<engine::Vec2, TeamsManager::kTeamCount> kTeamSettings = {{
    {7, 5}, {5, 6}, {4, 8}, {3, 6}, {9, 3}, {3, 10}, {5, 7}, {4, 9}, {8, 3}, {5, 6}, {3, 9},
    {5, 6}, {4, 8}, {3, 6}, {5, 3}, {6, 5}, {5, 7}, {4, 9}, {4, 3}, {6, 4}, {3, 7},
}};
constexpr engine::Vec2 kUnknownTeam{3, 3};

}  // namespace

engine::Vec2 TeamsManager::getTeamSettings(int _teamID) {
  if (_teamID < 0 || _teamID >= kTeamCount) return kUnknownTeam;
  return kTeamSettings[static_cast<size_t>(_teamID)];
}
