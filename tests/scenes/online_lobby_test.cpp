// What CREATE asks the server for: the creator's own set-up from the saved profile, in a form
// the protocol takes whatever the profile holds.
#include <gtest/gtest.h>

#include "online/protocol.h"
#include "profile/profile_keys.h"
#include "scenes/online_lobby.h"
#include "support/recording_store.h"

namespace {



// The saved values go in as raw ints, and the want fields are what the set-up must carry, with
// quickTurns turned into a bool: 1 gives true, while 0 and the out-of-range 5 give false.
struct Case {
  const char* name;
  int team, opponentTeam, formation, length, quickTurns, rules;
  int wantTeam, wantOpponent, wantFormation, wantLength, wantRules;
  bool wantQuick;
};

TEST(OnlineLobby, CreateCarriesTheCreatorsSetUpNeverTwoAlikeSidesAndAlwaysPassesTheChecks) {
  const Case cases[] = {
      {"a set-up as saved", 4, 9, 3, 2, 1, 1, 4, 9, 3, 2, 1, true},
      {"both sides the same team", 7, 7, 0, 0, 0, 0, 7, 8, 0, 0, 0, false},
      {"the last team against itself wraps", 20, 20, 1, 1, 0, 0, 20, 0, 1, 1, 0, false},
      {"values no screen writes are clamped", 99, -3, 17, 9, 5, 6, 20, 0, 4, 2, 1, false},
  };
  // A new store for each case keeps one row's saved values out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::RecordingStore store;
    store.setInt(profile::kPlayerFlag, c.team);
    // The other side's team is read from the second player's key, not from kOpponentFlag.
    store.setInt(profile::kPlayer2Flag, c.opponentTeam);
    store.setInt(profile::kPlayerFormation, c.formation);
    store.setInt(profile::kGameTime, c.length);
    store.setInt(profile::kQuickTurns, c.quickTurns);
    store.setInt(profile::kRules, c.rules);
    const nlohmann::json setup = OnlineLobby::creatorSetup(store);
    EXPECT_EQ(setup["team"], c.wantTeam);
    // A clash moves only the opponent, to the next team: 7 against 7 gives 8, and 20 against 20
    // wraps to 0.
    EXPECT_EQ(setup["opponentTeam"], c.wantOpponent);
    EXPECT_EQ(setup["length"], c.wantLength);
    EXPECT_EQ(setup["quickTurns"], c.wantQuick);
    EXPECT_EQ(setup["rules"], c.wantRules);
    EXPECT_EQ(setup["formation"], c.wantFormation);
    // The set-up is encoded as a Create message and checked as one coming from a client, so even
    // the clamped row must pass.
    const auto checked = online::check(online::encode(online::make(online::Kind::Create, setup)), online::From::Client);
    EXPECT_TRUE(checked) << checked.error;
  }
}

}  // namespace
