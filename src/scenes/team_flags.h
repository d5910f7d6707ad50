// The 21 teams' flags, shared by the match art and the menu art: both register a team's flag
// under the same name, so whichever paints first paints it for both.
#pragma once

#include <string>

#include "engine/render/image.h"
#include "engine/render/painter.h"

namespace scenes {

inline constexpr int kFlagWidthPx = 192;
inline constexpr int kFlagHeightPx = 128;

// "flag/<team>": the texture library name of the flag.
std::string teamFlagName(int team);
// Team `team`'s flag (0 to 20, in the order of the countries' names; others get the last),
// each its country's own design at 3:2, kFlagWidthPx × kFlagHeightPx as the panels show it.
engine::Image paintTeamFlag(int team, int width = kFlagWidthPx, int height = kFlagHeightPx);

// The neutral flag, shown for a saved team that is none of the 21 (profile::kNeutralTeam): no
// team's colours, a grey field with a pale disc. Same size as a team's.
inline constexpr const char* kNeutralFlagName = "flag/neutral";
engine::Image paintNeutralFlag();

}  // namespace scenes
