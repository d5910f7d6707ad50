// What each shop item unlocks, read by the shops (which show it on the item's card) and by the
// match set-up (which offers only what is owned). An item is owned when its key "shopItem-" +
// its number holds 1 (profile::shopItemKey). Teams no item names are free from the start, as are
// formations 0 and 1.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace unlocks {

// A team item and the team indices it unlocks (up to four).
struct TeamUnlock {
  int itemIndex;
  std::array<int, 4> teamSlots;
  size_t teamCount;
  constexpr std::span<const int> teams() const { return {teamSlots.data(), teamCount}; }
};
inline constexpr std::array<TeamUnlock, 3> kTeamUnlocks = {{
    {11, {0, 1, 2, 3}, 4},
    {12, {4, 5, 6, 8}, 4},
    {13, {7, 9, 10}, 3},
}};

// A formation item and the formation index it unlocks.
struct FormationUnlock {
  int itemIndex;
  int formation;
};
inline constexpr std::array<FormationUnlock, 3> kFormationUnlocks = {{{1, 2}, {2, 3}, {3, 4}}};

// The teams item `itemIndex` unlocks; empty when it is no team item.
constexpr std::span<const int> teamsUnlockedBy(int itemIndex) {
  for (const TeamUnlock& u : kTeamUnlocks)
    if (u.itemIndex == itemIndex) return u.teams();
  return {};
}

// The formation item `itemIndex` unlocks; -1 when it is no formation item.
constexpr int formationUnlockedBy(int itemIndex) {
  for (const FormationUnlock& u : kFormationUnlocks)
    if (u.itemIndex == itemIndex) return u.formation;
  return -1;
}

}  // namespace unlocks
