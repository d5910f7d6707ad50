// Saved choices read the way the screens show them: a mode outside 0 and 1 reads as 0 (one
// player), a team index outside 0..20 as -1 (shown as the neutral flag). One small home so that
// the profile's own sensible readers can take its place.
#pragma once

#include "engine/prefs/preference_store.h"

namespace savedChoices {

inline constexpr int kNoTeam = -1;

// "GameMode": 0 or 1.
int gameMode(const engine::PreferenceStore& store);
// A team key ("PlayerFlag", ...): 0..20, or kNoTeam.
int team(const engine::PreferenceStore& store, const char* key);

}  // namespace savedChoices
