// The title's prize on a real profile file, with the game killed at every write the "Finish"
// press makes: the 5000 coins and the end of the tournament are kept together or not at all,
// so a kill can neither lose the prize nor leave the final won, to be paid a second time.
#include <memory>

#include "support/killed_run.h"
#include "support/temp_folder.h"
#include "tournament/tournament_fixture.h"

namespace tourneytest {
namespace {

using TournamentCrashTest = TournamentFixture;

// A won final as the match end leaves it, with the bracket that led there.
void writeWonFinal(const std::string& path) {
  const auto store = engine::openProfile(path);
  ASSERT_TRUE(store);
  store->transaction([&] {
    store->setInt(profile::kPlayerMoney, 300);
    store->setInt(profile::kPlayerWins, 3);
    store->setInt(profile::kTorunamentLevel, 3);
    store->setInt(profile::kTorunamentMatchResult, 1);
    for (int k = 0; k < 8; ++k) store->setInt(profile::numberedKey(profile::kTournamentTeamsPrefix, k), 11 + k);
    for (int k = 0; k < 4; ++k) {
      store->setInt(profile::numberedKey(profile::kMatchResultsLevelAPrefix, k), 1);
      store->setInt(profile::numberedKey(profile::kWinnersLevelAPrefix, k), 11 + 2 * k);
    }
    for (int k = 0; k < 2; ++k) {
      store->setInt(profile::numberedKey(profile::kMatchResultsLevelBPrefix, k), 1);
      store->setInt(profile::numberedKey(profile::kWinnersLevelBPrefix, k), 11 + 4 * k);
    }
  });
}

TEST_F(TournamentCrashTest, AKillAtAnyWriteOfTheTitlePaysItOnceOrNotYet) {
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  bool sawUnpaid = false;
  bool sawPaid = false;
  int killPoints = 0;
  for (int killAt = 1; killAt < 200; ++killAt) {
    SCOPED_TRACE("killed before write " + std::to_string(killAt));
    writekiller::removeProfile(path);
    writeWonFinal(path);

    const writekiller::RunEnd run = writekiller::runKilledAt(
        killAt, path, [&](std::unique_ptr<engine::PreferenceStore> store) { runtime.setPrefs(std::move(store)); },
        [&] {
          if (!runtime.scenes().loadNow(scene::kTournament)) return false;
          runner.runFrame();
          return true;
        },
        [&] { manager().processStart(); });
    ASSERT_TRUE(run.ok);
    const bool returned = run.returned;

    auto reopened = engine::openProfile(path);
    ASSERT_TRUE(reopened);
    int kept = 0;
    for (const std::string& k : tournamentKeys()) kept += reopened->hasKey(k) ? 1 : 0;
    const int money = reopened->getInt(profile::kPlayerMoney);
    const bool unpaid = money == 300 && kept == static_cast<int>(tournamentKeys().size());
    const bool paid = money == 5300 && kept == 0;
    ASSERT_TRUE(unpaid || paid) << "coins " << money << ", tournament keys kept " << kept;
    if (returned) {
      EXPECT_TRUE(paid) << "the press returned, so the prize was saved";
    }
    EXPECT_EQ(reopened->getInt(profile::kPlayerWins), 3);
    if (unpaid && !sawUnpaid) {
      // Started again, the screen still shows the won final; "Finish" pays it, once.
      runtime.setPrefs(std::move(reopened));
      openTournament();
      EXPECT_EQ(caption(), "Finish");
      manager().processStart();
      EXPECT_EQ(runtime.prefs().getInt(profile::kPlayerMoney), 5300);
      runner.runFrame();
      openTournament();
      EXPECT_EQ(runtime.prefs().getInt(profile::kPlayerMoney), 5300);
      runtime.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    }
    sawUnpaid = sawUnpaid || unpaid;
    sawPaid = sawPaid || paid;
    if (run.exited) break;  // no write left to die at
    ++killPoints;
  }
  EXPECT_TRUE(sawUnpaid);
  EXPECT_TRUE(sawPaid);
  EXPECT_GE(killPoints, 2);
  RecordProperty("killPoints", killPoints);
}

}  // namespace
}  // namespace tourneytest
