/*
 * Turns raw saved integers into values within range. The index readers share readIndex, where an
 * absent key becomes 0 and passes the range check, while an outside value takes the caller's
 * fallback; for teams the two differ. Nothing is written back, so the store keeps its value.
 */
#include "profile/profile_values.h"

#include "profile/profile_keys.h"

namespace profile {
namespace {

// The value under `key` when it lies in [0, count), else `otherwise`.
int32_t readIndex(const engine::PreferenceStore& store, std::string_view key, int32_t count, int32_t otherwise) {
  const int32_t value = store.getInt(key, 0);
  // With a count of 3, a saved 2 is kept, while 3 or -1 gives `otherwise`.
  return value >= 0 && value < count ? value : otherwise;
}

}  // namespace

bool isTeam(int team) { return team >= 0 && team < kTeamCount; }

int32_t readGameMode(const engine::PreferenceStore& store) { return readIndex(store, kGameMode, 2, 0); }

bool readYes(const engine::PreferenceStore& store, std::string_view key) { return store.getInt(key, 0) == 1; }

int32_t readGameTime(const engine::PreferenceStore& store) {
  return readIndex(store, kGameTime, kGameTimeChoices, 0);
}

int32_t readRules(const engine::PreferenceStore& store) { return readIndex(store, kRules, kRulesChoices, 0); }

int32_t readDifficulty(const engine::PreferenceStore& store) {
  return readIndex(store, kDifficulty, kDifficultyChoices, 0);
}

int32_t readTeam(const engine::PreferenceStore& store, std::string_view key) {
  return readIndex(store, key, kTeamCount, kNeutralTeam);
}

int32_t readFormation(const engine::PreferenceStore& store, std::string_view key) {
  return readIndex(store, key, kFormationCount, 0);
}

int32_t readCount(const engine::PreferenceStore& store, std::string_view key) {
  const int32_t value = store.getInt(key, 0);
  return value < 0 ? 0 : value;
}

bool soundOn(const engine::PreferenceStore& store) {
  // The default is 1 here, unlike the other keys, and any nonzero value, even -1, counts as on.
  return store.getInt(kSound, 1) != 0;
}

float soundVolume(const engine::PreferenceStore& store) { return soundOn(store) ? 1.0f : 0.0f; }

}  // namespace profile
