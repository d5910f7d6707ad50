// Whole tournaments by taps on the real scenes: the menu's tournament mode, the set-up, the
// bracket, the real single-player match with its end screen, and back to the bracket, with the
// saved profile checked at every step.
#include "match/global_game_manager.h"
#include "tournament/tournament_fixture.h"

namespace tourneytest {
namespace {

class TournamentRoadTest : public TournamentFixture {
 protected:
  GlobalGameManager& gm() { return component<GlobalGameManager>("GameController"); }

  // From the menu: the tournament mode, then the set-up (player 1 one team to the right of 11).
  void chooseTournament() {
    ASSERT_EQ(sceneName(), scene::kMenu);
    runner.runFrame();
    tap(std::string(button::menu::kTournament));
    ASSERT_TRUE(reach(scene::kConfig, 1.2));
    runner.runFrame();
    tap(std::string(button::config::kP1TeamRight));
    runSeconds(0.4);
    tap(std::string(button::config::kStart));
    ASSERT_TRUE(reach(scene::kTournament, 0.7));
    runner.runFrame();
  }

  // The start button: on to the player's next match, which is checked against the bracket.
  void startMatch(int player, int opponent) {
    ASSERT_TRUE(startOpen());
    tapStart();
    ASSERT_TRUE(reach(scene::kGame, 0.6));
    EXPECT_EQ(store->getInt(profile::kPlayerFlag), player);
    EXPECT_EQ(store->getInt(profile::kOpponentFlag), opponent);
    EXPECT_EQ(store->getInt(profile::kGameMode), 0);
    EXPECT_EQ(store->getInt(profile::kIsTournament), 1);
    EXPECT_EQ(GlobalGameManager::gameMode, 0);
  }

  // The match plays a few seconds, then its last piece drops with the scores given; the end
  // screen's continue button leads back to the bracket.
  void playMatch(int side1, int side2) {
    runSeconds(3.0);
    ASSERT_FALSE(GlobalGameManager::gameIsFinished);
    GlobalGameManager::WhiteGeeti = side1;
    GlobalGameManager::opponentGoals = side2;
    GlobalGameManager::gameIsFinished = true;
    gm().manageGameFinishState();
    runner.runFrame();
    ASSERT_TRUE(shown(std::string(button::pause::kContinueTournament)));
    pressOn(std::string(button::pause::kContinueTournament));
    release();
    ASSERT_EQ(sceneName(), scene::kTournament);
    runner.runFrame();
  }
};

TEST_F(TournamentRoadTest, ANewPlayerWinsTheTitleByTapsAndCollectsTheCoinsOnce) {
  load(scene::kMenu);
  chooseTournament();
  // The draw for team 12.
  EXPECT_EQ(team(0), 12);
  EXPECT_EQ(caption(), "Start");
  const Keys draw = saved();
  ASSERT_EQ(draw.size(), 8u);

  startMatch(12, team(1));
  playMatch(85, 75);
  EXPECT_EQ(store->getInt(profile::kPlayerWins), 1);
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 100);
  EXPECT_EQ(get(profile::kTorunamentLevel), 1);
  EXPECT_EQ(get(profile::kTorunamentMatchResult), 1);
  EXPECT_EQ(caption(), "Continue");
  EXPECT_EQ(winnerA(0), 12);
  EXPECT_EQ(flagShown("LevelB0"), 12);

  // Leaving with the back button keeps the tournament; choosing the mode again skips the
  // set-up and opens the bracket where it stood.
  key(engine::Key::Escape);
  ASSERT_EQ(sceneName(), scene::kMenu);
  runner.runFrame();
  tap(std::string(button::menu::kTournament));
  ASSERT_TRUE(reach(scene::kTournament, 1.5));
  runner.runFrame();
  EXPECT_EQ(caption(), "Continue");
  for (const auto& [k, v] : draw) EXPECT_EQ(get(k), v) << k;
  EXPECT_EQ(winnerA(0), 12);

  startMatch(12, winnerA(1));
  playMatch(60, 55);
  EXPECT_EQ(get(profile::kTorunamentLevel), 2);
  EXPECT_EQ(caption(), "Continue");
  EXPECT_EQ(winnerB(0), 12);
  EXPECT_EQ(flagShown("LevelC0"), 12);

  startMatch(12, winnerB(1));
  playMatch(120, 20);
  EXPECT_EQ(get(profile::kTorunamentLevel), 3);
  EXPECT_EQ(caption(), "Finish");
  EXPECT_EQ(flagShown("LevelD0"), 12);
  EXPECT_FALSE(exitShown());
  EXPECT_EQ(store->getInt(profile::kPlayerWins), 3);
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 300);

  tapStart();
  ASSERT_TRUE(reach(scene::kMenu, 0.6));
  runner.runFrame();
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 5300);
  EXPECT_EQ(text("PlayerMoney"), "5300");
  EXPECT_TRUE(saved().empty());

  // The next tournament starts from a new draw, and pays nothing by itself.
  chooseTournament();
  EXPECT_EQ(caption(), "Start");
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 5300);
  EXPECT_TRUE(errors.empty());
}

TEST_F(TournamentRoadTest, ADrawnMatchCountsAsALossAndExitLeavesWithNoCoins) {
  load(scene::kMenu);
  chooseTournament();
  startMatch(12, team(1));
  playMatch(80, 80);
  EXPECT_EQ(get(profile::kTorunamentLevel), 1);
  EXPECT_EQ(get(profile::kTorunamentMatchResult), 0);
  EXPECT_EQ(get(profile::kPlayerWins), -1);
  EXPECT_EQ(caption(), "Exit");
  EXPECT_FALSE(exitShown());
  EXPECT_EQ(winnerA(0), team(1));
  EXPECT_EQ(flagShown("LevelB0"), team(1));
  tapStart();
  ASSERT_TRUE(reach(scene::kMenu, 0.6));
  EXPECT_TRUE(saved().empty());
  EXPECT_EQ(store->getInt(profile::kPlayerMoney, -1), -1);
}

TEST_F(TournamentRoadTest, LosingTheFinalShowsTheOpponentAsChampion) {
  load(scene::kMenu);
  chooseTournament();
  startMatch(12, team(1));
  playMatch(50, 10);
  startMatch(12, winnerA(1));
  playMatch(50, 10);
  const int finalist = winnerB(1);
  startMatch(12, finalist);
  playMatch(10, 50);
  EXPECT_EQ(caption(), "Oh No!!");
  EXPECT_EQ(flagShown("LevelD0"), finalist);
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 200);
  tapStart();
  ASSERT_TRUE(reach(scene::kMenu, 0.6));
  EXPECT_TRUE(saved().empty());
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 200);
}

}  // namespace
}  // namespace tourneytest
