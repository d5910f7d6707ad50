// The saved keys letter for letter, numbered keys, and counters that never wrap.
#include "profile/profile_keys.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The right-hand texts are typed out rather than built from the constants, so a changed constant
// fails here. Values already saved under the old spelling would no longer be found. That holds for
// odd spellings such as TorunamentLevel too.
TEST(ProfileKeys, SpelledExactly) {
  const std::pair<std::string_view, const char*> keys[] = {
      {profile::kGameMode, "GameMode"}, {profile::kIsTournament, "IsTournament"}, {profile::kGameTime, "GameTime"},
      {profile::kPlayerFlag, "PlayerFlag"}, {profile::kPlayerFormation, "PlayerFormation"},
      {profile::kPlayer2Flag, "Player2Flag"}, {profile::kPlayer2Formation, "Player2Formation"},
      {profile::kOpponentFlag, "OpponentFlag"}, {profile::kOpponentFormation, "OpponentFormation"},
      {profile::kPlayerWins, "PlayerWins"}, {profile::kPlayerMoney, "PlayerMoney"}, {profile::kCoins, "Coins"},
      {profile::kShopItemPrefix, "shopItem-"}, {profile::kTorunamentLevel, "TorunamentLevel"},
      {profile::kTorunamentMatchResult, "TorunamentMatchResult"}, {profile::kIsConsentYes, "isConsentYes"},
      {profile::kIsRated, "isRated"}, {profile::kSound, "Sound"},
      {profile::kTournamentTeamsPrefix, "TournamentTeams"}, {profile::kMatchResultsLevelAPrefix, "MatchResultsLevelA"},
      {profile::kWinnersLevelAPrefix, "WinnersLevelA"}, {profile::kMatchResultsLevelBPrefix, "MatchResultsLevelB"},
      {profile::kWinnersLevelBPrefix, "WinnersLevelB"}, {profile::kDifficulty, "Difficulty"},
      {profile::kQuickTurns, "QuickTurns"}, {profile::kHideAimGuide, "HideAimGuide"},
  };
  for (const auto& [key, text] : keys) EXPECT_EQ(key, text);
}

// The hyphen in shopItem-1 belongs to the prefix; the other prefixes run straight into the number,
// and zero is written out as 0.
TEST(ProfileKeys, NumberedKeysHaveNoLeadingZerosOrSeparator) {
  EXPECT_EQ(profile::shopItemKey(1), "shopItem-1");
  EXPECT_EQ(profile::shopItemKey(12), "shopItem-12");
  EXPECT_EQ(profile::numberedKey(profile::kWinnersLevelAPrefix, 0), "WinnersLevelA0");
  EXPECT_EQ(profile::numberedKey(profile::kTournamentTeamsPrefix, 7), "TournamentTeams7");
}

TEST(ProfileKeys, MissingKeyReadsZero) {
  engine::MemoryPreferenceStore store;
  EXPECT_EQ(profile::readInt(store, "PlayerWins"), 0);
}

// When present is false the key is never written and before is ignored, so the raise starts from a
// missing key.
struct RaiseCase {
  bool present;
  int before;
  long long by;
  int after;
};

class RaiseCounterTest : public ::testing::TestWithParam<RaiseCase> {};

// Checks the stored value as well as the returned one, since limiting only the result would leave
// a wrong number in the store.
TEST_P(RaiseCounterTest, SaturatesAtTheInt32Limits) {
  const RaiseCase& c = GetParam();
  engine::MemoryPreferenceStore store;
  if (c.present) store.setInt("PlayerMoney", c.before);
  EXPECT_EQ(store.raiseInt("PlayerMoney", c.by), c.after);
  EXPECT_EQ(store.getInt("PlayerMoney"), c.after);
}

// INT_MAX - 50 raised by 100 would pass the limit by 50 and stops at INT_MAX. INT_MIN raised by
// 100 shows that a counter at its limit can still move back. The LLONG rows use amounts that don't
// fit an int themselves, so narrowing the amount before adding would give wrong results.
INSTANTIATE_TEST_SUITE_P(
    Table, RaiseCounterTest,
    ::testing::Values(RaiseCase{false, 0, 1, 1}, RaiseCase{false, 0, 100, 100}, RaiseCase{true, 41, 1, 42},
                      RaiseCase{true, 250, -100, 150}, RaiseCase{true, INT_MAX, 1, INT_MAX},
                      RaiseCase{true, INT_MAX - 50, 100, INT_MAX}, RaiseCase{true, INT_MIN, -1, INT_MIN},
                      RaiseCase{true, INT_MIN + 3, -5000, INT_MIN}, RaiseCase{true, INT_MIN, 100, INT_MIN + 100},
                      RaiseCase{true, 0, LLONG_MAX, INT_MAX}, RaiseCase{true, 0, LLONG_MIN, INT_MIN},
                      RaiseCase{true, -5, 5, 0}));

}  // namespace
