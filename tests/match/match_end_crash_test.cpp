// The match end on the player's real profile file, with the game killed at every write it makes:
// the win, its coins and the tournament's result and level are all kept or none is.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "engine/prefs/sqlite/temp_folder.h"
#include "engine/prefs/sqlite/write_killer.h"
#include "match/match_fixture.h"

namespace matchtest {
namespace {

namespace fs = std::filesystem;
using MatchEndCrashTest = MatchFixture;

// Waits for `child` up to `seconds`; its wait status, or -1 (and the child killed) on time-out.
int waitFor(pid_t child, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

TEST_F(MatchEndCrashTest, AKillAtAnyWriteKeepsTheWholeResultOrNone) {
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  int killPoints = 0;
  bool sawOld = false;
  bool sawNew = false;
  for (int killAt = 1; killAt < 200; ++killAt) {
    SCOPED_TRACE("killed before write " + std::to_string(killAt));
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(path + suffix, ec);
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

    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(reports[0]);
      writekiller::arm(0);  // the profile's files go through the killer from their opening on
      auto store = engine::openProfile(path);
      if (!store) _exit(3);
      runtime.setPrefs(std::move(store));
      writekiller::arm(killAt);
      gm().manageGameFinishState();
      const char returned = 'r';
      if (write(reports[1], &returned, 1) != 1) _exit(4);
      // The game quits: the profile closes and folds its log in, more writes to die at.
      runtime.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
      _exit(0);
    }
    close(reports[1]);
    const int status = waitFor(child, 60);
    char report = 0;
    const bool endReturned = read(reports[0], &report, 1) == 1;
    close(reports[0]);
    ASSERT_NE(status, -1) << "the child hung";
    ASSERT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }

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
    if (WIFEXITED(status)) break;  // no write left to die at
    ++killPoints;
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  // A kill before the commit and one after it were both tried.
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
  EXPECT_GE(killPoints, 2);
  RecordProperty("killPoints", killPoints);
}

}  // namespace
}  // namespace matchtest
