// The real program on a profile file, killed (SIGKILL) at each stage of a tournament and started
// again: on the bracket, during a tournament match and at its end, and a whole tournament that
// the program plays by itself. After every kill the profile holds a tournament the screen can
// resume: the stored level with the stored bracket, and each set of writes that belong together
// wholly kept or wholly lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "profile/profile_keys.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "tournament/tournament_fixture.h"

namespace tourneytest {
namespace {

using profile::numberedKey;
using Profile = std::map<std::string, int>;

constexpr int kPlayer = 14;

// What a run printed before it ended or was killed.
struct ProgramRun {
  std::vector<std::string> lines;
  bool sawNeedle = false;
  int status = -1;

  int count(const std::string& part) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
};

// Runs the program headless on `profile` with `args`. When `needle` is not empty, the program is
// killed `afterMs` after a line of its log contains it; otherwise it runs to its own end.
ProgramRun runProgram(const std::string& profilePath, std::vector<std::string> args, const std::string& needle = "",
                      int afterMs = 0) {
  std::vector<std::string> all = {"--headless", "--profile", profilePath, "--log-level", "info"};
  all.insert(all.end(), args.begin(), args.end());
  const testsupport::ProgramResult result = testsupport::runProgram(
      {.args = all, .killOnLine = needle, .killAfterMs = afterMs, .timeoutSeconds = 60});
  ProgramRun run;
  run.lines = result.errorLines();
  run.sawNeedle = result.sawKillLine;
  run.status = result.status;
  return run;
}

bool killedBySigkill(const ProgramRun& run) { return WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL; }

// Every key of the profile the tournament and the match end touch.
Profile readProfile(const std::string& path) {
  Profile values;
  const auto store = engine::openProfile(path);
  EXPECT_TRUE(store);
  if (!store) return values;
  std::vector<std::string> keys = tournamentKeys();
  for (std::string_view k : {profile::kPlayerWins, profile::kPlayerMoney, profile::kPlayerFlag,
                             profile::kOpponentFlag, profile::kIsTournament, profile::kGameMode})
    keys.emplace_back(k);
  for (const std::string& k : keys)
    if (store->hasKey(k)) values[k] = store->getInt(k);
  return values;
}

int at(const Profile& p, std::string_view key) {
  const auto it = p.find(std::string(key));
  return it == p.end() ? -1 : it->second;
}
int at(const Profile& p, std::string_view prefix, int slot) { return at(p, std::string_view(numberedKey(prefix, slot))); }

void write(const std::string& path, const Profile& values) {
  const auto store = engine::openProfile(path);
  ASSERT_TRUE(store);
  store->transaction([&] {
    for (const auto& [k, v] : values) store->setInt(k, v);
  });
}

// One level's coin tosses and winners: none saved, or all of them and consistent with the
// level below.
void expectLevelWhole(const Profile& p, std::string_view results, std::string_view winners, std::string_view below,
                      int pairs) {
  const bool any = p.count(numberedKey(results, 0)) || p.count(numberedKey(winners, 0));
  if (!any) {
    for (int k = 0; k < pairs; ++k) {
      EXPECT_FALSE(p.count(numberedKey(results, k))) << results << k;
      EXPECT_FALSE(p.count(numberedKey(winners, k))) << winners << k;
    }
    return;
  }
  for (int k = 0; k < pairs; ++k) {
    const int r = at(p, results, k);
    ASSERT_TRUE(r == 0 || r == 1) << results << k << " = " << r;
    EXPECT_EQ(at(p, winners, k), at(p, below, r == 1 ? 2 * k : 2 * k + 1)) << winners << k;
  }
}

class TournamentProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { path = folder.path() + "/profile.db"; }

  // A drawn bracket for team 14 and its quarter-final won, as the match end leaves it.
  void quarterFinalWon() {
    // A player who has finished a match before: no first-match hints hold the shot clock.
    write(path, {{std::string(profile::kPlayerFlag), kPlayer},
                 {std::string(profile::kIsTournament), 1},
                 {std::string(profile::kFinishedAMatch), 1}});
    const ProgramRun draw = runProgram(path, {"--scene", "Tournament-c#", "--frames", "3"});
    ASSERT_EQ(draw.status, 0);
    write(path, {{std::string(profile::kTorunamentLevel), 1},
                 {std::string(profile::kTorunamentMatchResult), 1},
                 {std::string(profile::kPlayerWins), 1},
                 {std::string(profile::kPlayerMoney), 100}});
    before = readProfile(path);
    ASSERT_EQ(at(before, profile::kTournamentTeamsPrefix, 0), kPlayer);
  }
  void expectDrawKept(const Profile& p) {
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(at(p, profile::kTournamentTeamsPrefix, k), at(before, profile::kTournamentTeamsPrefix, k)) << k;
  }
  // The screen opened again for a few frames, and what it then keeps.
  Profile reopen() {
    const ProgramRun again = runProgram(path, {"--scene", "Tournament-c#", "--frames", "5"});
    EXPECT_EQ(again.status, 0);
    return readProfile(path);
  }

  TempFolder folder;
  std::string path;
  Profile before;
};

TEST_F(TournamentProgramTest, KilledOnTheBracketItResumesAtTheStoredLevel) {
  quarterFinalWon();
  const ProgramRun run = runProgram(path, {"--scene", "Tournament-c#"}, "scene: loaded Tournament-c#", 150);
  ASSERT_TRUE(run.sawNeedle);
  ASSERT_TRUE(killedBySigkill(run));
  Profile p = readProfile(path);
  expectDrawKept(p);
  EXPECT_EQ(at(p, profile::kTorunamentLevel), 1);
  expectLevelWhole(p, profile::kMatchResultsLevelAPrefix, profile::kWinnersLevelAPrefix,
                   profile::kTournamentTeamsPrefix, 4);

  p = reopen();
  expectDrawKept(p);
  EXPECT_EQ(at(p, profile::kTorunamentLevel), 1);
  EXPECT_EQ(at(p, profile::kMatchResultsLevelAPrefix, 0), 1);
  EXPECT_EQ(at(p, profile::kWinnersLevelAPrefix, 0), kPlayer);
  expectLevelWhole(p, profile::kMatchResultsLevelAPrefix, profile::kWinnersLevelAPrefix,
                   profile::kTournamentTeamsPrefix, 4);
  EXPECT_EQ(at(p, profile::kPlayerWins), 1);
  EXPECT_EQ(at(p, profile::kPlayerMoney), 100);
}

TEST_F(TournamentProgramTest, KilledDuringTheSemiFinalItResumesBeforeThatMatch) {
  quarterFinalWon();
  const ProgramRun run = runProgram(path, {"--scene", "Tournament-c#", "--autoplay"}, "scene: loaded Game-c#");
  ASSERT_TRUE(run.sawNeedle);
  ASSERT_TRUE(killedBySigkill(run));
  ASSERT_EQ(run.count("GAME IS FINISHED."), 0) << "the kill came after the match";
  Profile p = readProfile(path);
  expectDrawKept(p);
  EXPECT_EQ(at(p, profile::kTorunamentLevel), 1);
  EXPECT_EQ(at(p, profile::kPlayerFlag), kPlayer);
  EXPECT_EQ(at(p, profile::kOpponentFlag), at(p, profile::kWinnersLevelAPrefix, 1));
  EXPECT_EQ(at(p, profile::kGameMode), 0);
  EXPECT_EQ(at(p, profile::kPlayerWins), 1);

  p = reopen();
  expectDrawKept(p);
  EXPECT_EQ(at(p, profile::kTorunamentLevel), 1);
  EXPECT_EQ(at(p, profile::kWinnersLevelAPrefix, 0), kPlayer);
  EXPECT_EQ(at(p, profile::kPlayerMoney), 100);
}

// The semi-final is started from the bracket, then played to its end by the computer alone
// (side 1 lets its shot clock run out), and the program is killed on the result screen.
TEST_F(TournamentProgramTest, KilledOnTheResultScreenItResumesAtTheNextLevel) {
  quarterFinalWon();
  const ProgramRun toMatch = runProgram(path, {"--scene", "Tournament-c#", "--autoplay"}, "scene: loaded Game-c#");
  ASSERT_TRUE(killedBySigkill(toMatch));
  Profile p = readProfile(path);
  const int winnerA0 = at(p, profile::kWinnersLevelAPrefix, 0);
  const int winnerA1 = at(p, profile::kWinnersLevelAPrefix, 1);
  ASSERT_EQ(winnerA0, kPlayer);

  const ProgramRun run = runProgram(path, {"--scene", "Game-c#"}, "GAME IS FINISHED.", 300);
  ASSERT_TRUE(run.sawNeedle);
  ASSERT_TRUE(killedBySigkill(run));
  ASSERT_EQ(run.count("scene: loaded"), 1) << "the result screen was left before the kill";
  const int result = run.count("Player 1 is the winner!!");
  p = readProfile(path);
  expectDrawKept(p);
  EXPECT_EQ(at(p, profile::kTorunamentLevel), 2);
  EXPECT_EQ(at(p, profile::kTorunamentMatchResult), result);
  EXPECT_EQ(at(p, profile::kPlayerWins), 1 + result);
  EXPECT_EQ(at(p, profile::kPlayerMoney), 100 + 100 * result);

  // Back on the bracket: the semi-final's result moves it on, level A stays as it was played.
  p = reopen();
  expectDrawKept(p);
  EXPECT_EQ(at(p, profile::kTorunamentLevel), 2);
  EXPECT_EQ(at(p, profile::kWinnersLevelAPrefix, 0), winnerA0);
  EXPECT_EQ(at(p, profile::kWinnersLevelAPrefix, 1), winnerA1);
  EXPECT_EQ(at(p, profile::kMatchResultsLevelBPrefix, 0), result);
  EXPECT_EQ(at(p, profile::kWinnersLevelBPrefix, 0), result == 1 ? kPlayer : winnerA1);
  expectLevelWhole(p, profile::kMatchResultsLevelBPrefix, profile::kWinnersLevelBPrefix,
                   profile::kWinnersLevelAPrefix, 2);
  EXPECT_EQ(at(p, profile::kPlayerWins), 1 + result);
}

// The program plays a whole tournament by itself, from the draw to the menu; whoever wins, the
// profile ends with the tournament cleared and the coins of the matches won, plus the title's.
TEST_F(TournamentProgramTest, AWholeTournamentPlayedByTheProgramEndsClearedAndPaid) {
  write(path, {{std::string(profile::kPlayerFlag), kPlayer},
               {std::string(profile::kIsTournament), 1},
               {std::string(profile::kFinishedAMatch), 1}});
  // With this seed side 1 currently takes the title, so the prize is paid by the real program
  // too; the checks hold for any outcome.
  const ProgramRun run =
      runProgram(path, {"--scene", "Tournament-c#", "--autoplay", "--seed", "25"}, "scene: loaded Menu-c#", 100);
  ASSERT_TRUE(run.sawNeedle);
  const int won = run.count("Player 1 is the winner!!");
  const int played = run.count("GAME IS FINISHED.");
  EXPECT_EQ(played, won == 3 ? 3 : won + 1);
  EXPECT_EQ(run.count("scene: loaded Game-c#"), played);
  const Profile p = readProfile(path);
  for (const std::string& k : tournamentKeys()) EXPECT_FALSE(p.count(k)) << k;
  EXPECT_EQ(at(p, profile::kPlayerWins), won == 0 ? -1 : won);
  EXPECT_EQ(at(p, profile::kPlayerMoney), won == 0 ? -1 : 100 * won + (won == 3 ? 5000 : 0));
  EXPECT_EQ(run.count("tournament: won, 5000 coins paid"), won == 3 ? 1 : 0);
}

}  // namespace
}  // namespace tourneytest
