// The one rule for saved values the game never writes: each key reads its neutral value, the
// one a new profile reads (a team: the neutral flag), never the nearest value the game writes.
#include "profile/profile_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "frontend/count_text.h"
#include "profile/profile_keys.h"

namespace {

// Runs the profile's readers over values inside and outside the range the game writes, then checks
// how counts are read and shortened for display. Each row of the table joins a key to its range,
// neutral value and reader, so one loop can test readers of different shapes. A fresh store per
// key keeps rows from affecting each other.
struct Key {
  std::string_view key;
  int written;  // values 0 .. written - 1 are the game's
  int32_t neutral;
  std::function<int32_t(const engine::PreferenceStore&)> read;
};

TEST(ProfileValues, EveryKeyReadsItsNeutralValueForAValueTheGameNeverWrites) {
  // The team reader also takes the key, so this binds it to fit the one-argument form the table
  // needs.
  const auto team = [](std::string_view key) {
    return [key](const engine::PreferenceStore& s) { return profile::readTeam(s, key); };
  };
  const auto formation = [](std::string_view key) {
    return [key](const engine::PreferenceStore& s) { return profile::readFormation(s, key); };
  };
  const Key keys[] = {
      {profile::kGameMode, 2, 0, profile::readGameMode},
      {profile::kIsTournament, 2, 0, [](const engine::PreferenceStore& s) { return int32_t{profile::readYes(s, profile::kIsTournament)}; }},
      {profile::kGameTime, 3, 0, profile::readGameTime},
      {profile::kDifficulty, 3, 0, profile::readDifficulty},
      {profile::kPlayerFlag, 21, profile::kNeutralTeam, team(profile::kPlayerFlag)},
      {profile::kPlayer2Flag, 21, profile::kNeutralTeam, team(profile::kPlayer2Flag)},
      {profile::kOpponentFlag, 21, profile::kNeutralTeam, team(profile::kOpponentFlag)},
      {profile::kPlayerFormation, 5, 0, formation(profile::kPlayerFormation)},
      {profile::kPlayer2Formation, 5, 0, formation(profile::kPlayer2Formation)},
      {profile::kOpponentFormation, 5, 0, formation(profile::kOpponentFormation)},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(std::string(k.key));
    engine::MemoryPreferenceStore store;
    for (int v = 0; v < k.written; ++v) {
      store.setInt(k.key, v);
      EXPECT_EQ(k.read(store), v) << "a value the game writes reads as itself";
    }
    // k.written is the first value out of range. For the game time that is 3, where the nearest
    // written value would be 2 but the neutral 0 is expected.
    for (const int32_t v : {-1, k.written, k.written + 1, 99, 1000, INT_MAX, INT_MIN}) {
      store.setInt(k.key, v);
      EXPECT_EQ(k.read(store), k.neutral) << v;
    }
  }
}

TEST(ProfileValues, ShownCountsReadZeroBelowZeroAndThemselvesAbove) {
  engine::MemoryPreferenceStore store;
  for (const auto& [saved, shown] : {std::pair{-5, 0}, {INT_MIN, 0}, {0, 0}, {7, 7}, {INT_MAX, INT_MAX}}) {
    store.setInt(profile::kPlayerWins, saved);
    EXPECT_EQ(profile::readCount(store, profile::kPlayerWins), shown) << saved;
  }
}

TEST(ProfileValues, ACountPastSixDigitsIsShortenedAndNeverOverstated) {
  // Digits are cut, not rounded: 1999999 shows 1.9M, not 2M. A zero tenth is dropped (1049999
  // gives 1M), and from 100 units up there is no tenth (123456789 gives 123M).
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"},          {999999, "999999"},     {1000000, "1M"},      {1049999, "1M"},
      {1234567, "1.2M"}, {1999999, "1.9M"},      {12345678, "12.3M"},  {99999999, "99.9M"},
      {100000000, "100M"}, {123456789, "123M"},  {999999999, "999M"},  {1000000000, "1B"},
      {2147483647, "2.1B"},
  };
  for (const auto& [count, shown] : cases) {
    EXPECT_EQ(profile::shortCount(count), shown) << count;
    // Six characters is the length of 999999, the longest count shown in full.
    EXPECT_LE(std::string(shown).size(), 6u) << count;
  }
}

}  // namespace
