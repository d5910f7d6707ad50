// The 21 teams' flags, shared by the match art and the menu art: both register a team's flag
// under the same name, so whichever paints first paints it for both.
#pragma once

#include <string>

#include "engine/render/image.h"
#include "engine/render/painter.h"

namespace scenes {

inline constexpr int kFlagWidthPx = 192;
inline constexpr int kFlagHeightPx = 128;

// The design of team `team`'s flag (0 to 20; others get the last design).
engine::FlagDesign teamFlagDesign(int team);
// "flag/<team>": the texture library name of the flag.
std::string teamFlagName(int team);
// The flag as the panels show it, kFlagWidthPx × kFlagHeightPx.
engine::Image paintTeamFlag(int team);

// The neutral flag, shown for a saved team that is none of the 21 (profile::kNeutralTeam): no
// team's colours, a grey field with a pale disc. Same size as a team's.
inline constexpr const char* kNeutralFlagName = "flag/neutral";
engine::Image paintNeutralFlag();

}  // namespace scenes
