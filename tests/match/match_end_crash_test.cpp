// The match end on the player's real profile file, with the game killed at every write it makes:
// the win, its coins and the tournament's result and level are all kept or none is.
#include <filesystem>
#include <memory>

#include "engine/prefs/preference_store.h"
#include "match/match_fixture.h"
#include "support/killed_run.h"
#include "support/temp_folder.h"

namespace matchtest {
namespace {

namespace fs = std::filesystem;
using MatchEndCrashTest = MatchFixture;

TEST_F(MatchEndCrashTest, AKillAtAnyWriteKeepsTheWholeResultOrNone) {
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  int killPoints = 0;
  bool sawOld = false;
  bool sawNew = false;
  for (int killAt = 1; killAt < 200; ++killAt) {
    SCOPED_TRACE("killed before write " + std::to_string(killAt));
    writekiller::removeProfile(path);
    {
      const auto store = engine::openProfile(path);
      ASSERT_TRUE(store);
      store->setInt("PlayerWins", 4);
      store->setInt("PlayerMoney", 300);
      store->setInt("IsTournament", 1);
      store->setInt("TorunamentLevel", 1);
    }
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    runtime.prefs().setInt("IsTournament", 1);
    load();
    // A tournament match won 85 to 75, its last piece just pocketed.
    GlobalGameManager::WhiteGeeti = 85;
    GlobalGameManager::opponentGoals = 75;

    const writekiller::RunEnd run = writekiller::runKilledAt(
        killAt, path, [&](std::unique_ptr<engine::PreferenceStore> store) { runtime.setPrefs(std::move(store)); },
        [] { return true; }, [&] { gm().manageGameFinishState(); });
    ASSERT_TRUE(run.ok);
    const bool endReturned = run.returned;

    const auto reopened = engine::openProfile(path);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "a kill never damages the profile";
    const int wins = reopened->getInt("PlayerWins");
    const int money = reopened->getInt("PlayerMoney");
    const int level = reopened->getInt("TorunamentLevel");
    const int result = reopened->getInt("TorunamentMatchResult", -1);
    const bool allNew = wins == 5 && money == 400 && level == 2 && result == 1;
    const bool allOld = wins == 4 && money == 300 && level == 1 && result == -1;
    EXPECT_TRUE(allNew || allOld) << "wins " << wins << ", coins " << money << ", level " << level
                                  << ", result " << result;
    if (endReturned) {
      EXPECT_TRUE(allNew) << "the match end returned, so its results were saved";
    }
    sawOld = sawOld || allOld;
    sawNew = sawNew || allNew;
    if (run.exited) break;  // no write left to die at
    ++killPoints;
  }
  // A kill before the commit and one after it were both tried.
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
  EXPECT_GE(killPoints, 2);
  RecordProperty("killPoints", killPoints);
}

}  // namespace
}  // namespace matchtest
