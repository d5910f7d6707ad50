// The title's prize on a real profile file, with the game killed at every write the "Finish"
// press makes: the 5000 coins and the end of the tournament are kept together or not at all,
// so a kill can neither lose the prize nor leave the final won, to be paid a second time.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/prefs/sqlite/temp_folder.h"
#include "engine/prefs/sqlite/write_killer.h"
#include "tournament/tournament_fixture.h"

namespace tourneytest {
namespace {

namespace fs = std::filesystem;
using TournamentCrashTest = TournamentFixture;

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
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(path + suffix, ec);
    writeWonFinal(path);

    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(reports[0]);
      writekiller::arm(0);
      auto store = engine::openProfile(path);
      if (!store) _exit(3);
      runtime.setPrefs(std::move(store));
      if (!runtime.scenes().loadNow(scene::kTournament)) _exit(5);
      runner.runFrame();
      writekiller::arm(killAt);
      manager().processStart();
      const char returned = 'r';
      if (write(reports[1], &returned, 1) != 1) _exit(4);
      runtime.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
      _exit(0);
    }
    close(reports[1]);
    const int status = waitFor(child, 60);
    char report = 0;
    const bool returned = read(reports[0], &report, 1) == 1;
    close(reports[0]);
    ASSERT_NE(status, -1) << "the child hung";
    ASSERT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }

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
    if (WIFEXITED(status)) break;  // no write left to die at
    ++killPoints;
  }
  EXPECT_TRUE(sawUnpaid);
  EXPECT_TRUE(sawPaid);
  EXPECT_GE(killPoints, 2);
  RecordProperty("killPoints", killPoints);
}

}  // namespace
}  // namespace tourneytest
