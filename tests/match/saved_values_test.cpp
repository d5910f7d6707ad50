// Match set-up from the saved profile: modes, and values no screen writes (negative, huge).
#include <climits>
#include <memory>
#include <string>

#include "match/match_fixture.h"
#include "scenes/game_art.h"

namespace matchtest {
namespace {

class SavedValuesTest : public MatchFixture {
 protected:
  // A new, empty profile for the next load, as a new player's.
  engine::MemoryPreferenceStore& freshStore() {
    auto store = std::make_unique<engine::MemoryPreferenceStore>();
    engine::MemoryPreferenceStore& ref = *store;
    runtime.setPrefs(std::move(store));
    return ref;
  }
};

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

// Values no screen writes are read as the nearest sensible one, on the match's every part: the
// panels, the titles, the flags, the clocks and what the match end records.
TEST_F(SavedValuesTest, AModeNoScreenWritesPlaysAsOnePlayerAgainstTheComputer) {
  struct Case {
    int saved;
    int readAs;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{7, 0}, Case{-1, 0}, Case{INT_MIN, 0}, Case{INT_MAX, 0}}) {
    SCOPED_TRACE("GameMode " + std::to_string(c.saved));
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    engine::MemoryPreferenceStore& store = freshStore();
    store.setInt("GameMode", c.saved);
    store.setInt("PlayerWins", 2);
    load();
    EXPECT_EQ(GlobalGameManager::gameMode, c.readAs);
    const bool twoPlayers = c.readAs == 1;
    // One side's set only: never "YOU" over "PLAYER 1" nor "COMPUTER" over "PLAYER 2".
    EXPECT_EQ(findAny("CpuSide")->activeSelf(), !twoPlayers);
    EXPECT_EQ(findAny("Player2Title-En")->activeInHierarchy(), twoPlayers);
    EXPECT_EQ(findAny("Player1Title-En")->activeInHierarchy(), !twoPlayers);
    EXPECT_EQ(findAny("Player1Title2-En")->activeInHierarchy(), twoPlayers);
    EXPECT_EQ(findAny("OpponentAI")->activeSelf(), !twoPlayers);
    runner.runFrame();
    EXPECT_EQ(gm().playerTwoName->text, "SCORE: ");
    GlobalGameManager::WhiteGeeti = 85;
    GlobalGameManager::opponentGoals = 40;
    gm().manageGameFinishState();
    EXPECT_EQ(gm().statusTextureObject->getComponent<engine::Renderer>()->texture,
              scenes::gameArt().results[twoPlayers ? 2 : 0]);
    EXPECT_EQ(store.getInt("PlayerWins"), twoPlayers ? 2 : 3) << "a win against the computer counts";
  }
}

TEST_F(SavedValuesTest, ATeamNoScreenWritesShowsTheNeutralFlagAndTheDefaultSettings) {
  const scenes::GameArt& art = scenes::gameArt();
  for (const int saved : {5, 21, 100, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE("team " + std::to_string(saved));
    for (const int mode : {0, 1}) {
      resetStaticsToProcessStart();
      GlobalGameManager::matchClockEnabled = false;
      engine::MemoryPreferenceStore& store = freshStore();
      store.setInt("GameMode", mode);
      for (const char* key : {"PlayerFlag", "Player2Flag", "OpponentFlag"}) store.setInt(key, saved);
      load();
      const bool known = saved == 5;
      const engine::TextureId panel = known ? art.flags[5] : art.neutralFlag;
      ASSERT_NE(panel, 0u);
      for (const char* name : {"Player1Flag", "CpuFlag", "Player2Flag"}) {
        EXPECT_EQ(findAny(name)->getComponent<engine::Renderer>()->texture, panel) << name;
      }
      // The striker wears the neutral skin on every turn, and the clocks run the table's
      // "any other team" time (15 s + 3 s), as team 5 gives its own (15 s + 10 s).
      const engine::TextureId skin = known ? art.strikerFlags[5] : art.striker;
      runner.runFrame();
      EXPECT_EQ(striker().getComponent<engine::Renderer>()->texture, skin);
      giveTurnToSide2();
      runSeconds(0.5);
      EXPECT_EQ(striker().getComponent<engine::Renderer>()->texture, skin);
      EXPECT_FLOAT_EQ(gm().p1ShootTime, known ? 25.0f : 18.0f);
      EXPECT_FLOAT_EQ(gm().p2ShootTime, known ? 25.0f : 18.0f);
    }
  }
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
