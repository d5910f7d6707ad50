// Saved choices read the way the screens use them: a mode outside 0 and 1 reads as 0 (one
// player). One small home, so that the profile's own readers can take its place.
#pragma once

#include "engine/prefs/preference_store.h"

namespace savedChoices {

// "GameMode": 0 or 1.
int gameMode(const engine::PreferenceStore& store);

}  // namespace savedChoices
