// Match set-up from the saved profile: modes, and values no screen writes (negative, huge).
#include <climits>

#include "match/match_fixture.h"

namespace matchtest {
namespace {

using SavedValuesTest = MatchFixture;

TEST_F(SavedValuesTest, TwoPlayerMatchHidesTheComputersSide) {
  runtime.prefs().setInt("GameMode", 1);
  load();
  EXPECT_EQ(GlobalGameManager::gameMode, 1);
  EXPECT_FALSE(findAny("OpponentAI")->activeSelf());
  EXPECT_FALSE(findAny("CpuSide")->activeSelf());
  // Player 2's side stays (the side set-up names its tagged objects as player 2's units).
  EXPECT_NE(scene().findWithTag("Player_2"), nullptr);
  EXPECT_FALSE(gm().cpuTeam.empty());
  EXPECT_EQ(gm().playerTwoName->text, "SCORE: ");
  // Player 2 places the striker on side 2's baseline and shoots with it as player 2's unit.
  giveTurnToSide2();
  runner.runFrame();
  EXPECT_TRUE(playerController::canShoot);
  EXPECT_FALSE(OpponentAI::opponentCanShoot);
  EXPECT_EQ(striker().tag(), "Player_2");
  EXPECT_TRUE(striker().getComponent<playerController>()->enabled());
  EXPECT_TRUE(gm().StrikerPos->activeSelf());
  EXPECT_TRUE(gm().ShootButton->activeSelf());
  EXPECT_FALSE(striker().activeSelf());
  EXPECT_NEAR(gm().StrikerPos->position().y, 7.64f, 1e-3);
  gm().OnShootButton();
  EXPECT_NEAR(striker().position().y, 7.64f, 1e-3);
  gm().setNewRound(2);
  runner.runFrame();
  EXPECT_EQ(striker().tag(), "Player");
}

TEST_F(SavedValuesTest, SinglePlayerMatchHidesPlayerTwosSide) {
  load();
  EXPECT_EQ(GlobalGameManager::gameMode, 0);
  EXPECT_TRUE(findAny("OpponentAI")->activeSelf());
  EXPECT_TRUE(findAny("CpuSide")->activeSelf());
  EXPECT_FALSE(findAny("Player2Side")->activeSelf());
}

TEST_F(SavedValuesTest, UnknownModeHidesNothingAndRecordsNothing) {
  runtime.prefs().setInt("GameMode", 7);
  runtime.prefs().setInt("IsTournament", 1);
  load();
  EXPECT_EQ(GlobalGameManager::gameMode, 7);
  EXPECT_TRUE(findAny("CpuSide")->activeSelf());
  EXPECT_TRUE(findAny("Player2Side")->activeSelf());
  const engine::TextureId before = gm().statusTextureObject->getComponent<engine::Renderer>()->texture;
  GlobalGameManager::WhiteGeeti = 50;
  gm().manageGameFinishState();
  EXPECT_TRUE(gm().gameStatusPlane->activeSelf());
  EXPECT_EQ(gm().statusTextureObject->getComponent<engine::Renderer>()->texture, before);
  EXPECT_FALSE(runtime.prefs().hasKey("PlayerWins"));
  EXPECT_FALSE(runtime.prefs().hasKey("TorunamentLevel"));
}

TEST_F(SavedValuesTest, ExtremeCountersSaturateInsteadOfWrapping) {
  struct Case {
    int wins, money, level;
  };
  for (const Case c : {Case{INT_MAX, INT_MAX - 50, INT_MAX}, Case{INT_MIN, INT_MIN, INT_MIN}, Case{-3, -1000, -1}}) {
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    engine::PreferenceStore& store = runtime.prefs();
    store.setInt("IsTournament", 1);
    store.setInt("PlayerWins", c.wins);
    store.setInt("PlayerMoney", c.money);
    store.setInt("TorunamentLevel", c.level);
    load();
    GlobalGameManager::WhiteGeeti = 10;
    gm().manageGameFinishState();
    const auto raised = [](int v, long long by) {
      return static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(v) + by));
    };
    EXPECT_EQ(store.getInt("PlayerWins"), raised(c.wins, 1));
    EXPECT_EQ(store.getInt("PlayerMoney"), raised(c.money, 100));
    EXPECT_EQ(store.getInt("TorunamentLevel"), raised(c.level, 1));
    EXPECT_EQ(store.getInt("TorunamentMatchResult"), 1);
  }
}

TEST_F(SavedValuesTest, ExtremeTeamAndModeValuesNeverCrash) {
  for (int value : {INT_MIN, -1, 21, 1000, INT_MAX}) {
    SCOPED_TRACE(value);
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    engine::PreferenceStore& store = runtime.prefs();
    for (const char* key : {"PlayerFlag", "Player2Flag", "OpponentFlag", "PlayerFormation", "Player2Formation",
                            "GameTime", "IsTournament"})
      store.setInt(key, value);
    load();
    EXPECT_FLOAT_EQ(gm().p1ShootTime, 18.0f);
    EXPECT_FLOAT_EQ(gm().p2ShootTime, 18.0f);
    giveTurnToSide2();
    runSeconds(2.0);
    EXPECT_TRUE(GlobalGameManager::opponentsTurn);
  }
}

}  // namespace
}  // namespace matchtest
