// Reading the saved profile's values as the game means them. The game only ever writes values
// inside the ranges below, but a profile can hold anything (edited by hand, written by an older
// or broken build). Every screen reads these keys through the functions here, and one rule
// holds for every key: a value the game never writes reads as that key's neutral value, the one
// a new profile reads (the default column). It is never clamped to the nearest value the game
// writes: "GameTime" 99 is 180 s, not 480 s, and "Difficulty" 99 is Easy, not Hard. A team has
// no neutral team to stand for, so it reads kNeutralTeam, shown as the neutral flag.
//
//   key                      written by the game       neutral value (absent, or outside it)
//   "GameMode"               0 or 1                    0 (one player against the computer)
//   "IsTournament"           0 or 1                    0 (not a tournament): only 1 means yes
//   "GameTime"               0, 1 or 2                 0 (180 s)
//   "Difficulty"             0, 1 or 2                 0 (Easy)
//   "PlayerFlag", "Player2Flag", "OpponentFlag"
//                            a team index 0 to 20      absent: team 0; outside: kNeutralTeam,
//                                                      the neutral flag on every screen (the
//                                                      bracket's slots too); its settings are the
//                                                      table's "any other value" row (shot
//                                                      power 3, turn time 3)
//   "PlayerFormation", "Player2Formation", "OpponentFormation"
//                            a formation index 0 to 4  0 (the first formation)
//   "PlayerWins", "PlayerMoney" (shown)
//                            0 or more                 0 when below it; counters still raise
//                                                      from the saved value
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/prefs/preference_store.h"

namespace profile {

inline constexpr int kTeamCount = 21;       // team indices 0 to 20
inline constexpr int kNeutralTeam = -1;     // no team: the neutral flag
inline constexpr int kFormationCount = 5;   // formation indices 0 to 4
inline constexpr int kGameTimeChoices = 3;  // "GameTime" 0 to 2
inline constexpr int kDifficultyChoices = 3;  // "Difficulty" 0 to 2

// True for a team index the game writes (0 to 20).
bool isTeam(int team);

// "GameMode": 0 one player against the computer (tournament matches too), 1 two players on one
// device. Any other saved value reads 0.
int32_t readGameMode(const engine::PreferenceStore& store);

// "IsTournament" (or any other yes/no key): true only for a saved 1.
bool readYes(const engine::PreferenceStore& store, std::string_view key);

// "GameTime": the match length choice 0, 1 or 2; any other saved value reads 0.
int32_t readGameTime(const engine::PreferenceStore& store);
// "Rules": 0 Points, 1 Classic.
inline constexpr int kRulesChoices = 2;
int32_t readRules(const engine::PreferenceStore& store);

// "Difficulty": the computer's level 0 (Easy), 1 (Medium) or 2 (Hard); any other saved value
// reads 0.
int32_t readDifficulty(const engine::PreferenceStore& store);

// A team key ("PlayerFlag", "Player2Flag", "OpponentFlag"): its team index 0 to 20, or
// kNeutralTeam for any other saved value. Absent reads team 0.
int32_t readTeam(const engine::PreferenceStore& store, std::string_view key);

// A formation key: its formation index 0 to 4; any other saved value reads 0.
int32_t readFormation(const engine::PreferenceStore& store, std::string_view key);

// A count shown to the player ("PlayerWins", "PlayerMoney"): the saved value, 0 when below 0.
int32_t readCount(const engine::PreferenceStore& store, std::string_view key);

// "Sound": the game's sound is on unless the settings turned it off (a saved 0). Absent is on:
// the key had no writer before the settings, so a profile without it never chose silence.
bool soundOn(const engine::PreferenceStore& store);
// The master volume "Sound" asks for: 1 on, 0 off.
float soundVolume(const engine::PreferenceStore& store);

}  // namespace profile
