// The difficulty screen quick play opens: its BACK button, and the teams it hands the match (the
// computer never wears the player's).
#include "frontend/difficulty_manager.h"

#include <string>

#include "engine/prefs/preference_store.h"
#include "frontend/button_names.h"
#include "frontend/front_end_fixture.h"
#include "profile/profile_keys.h"
#include "frontend/scene_names.h"
#include "match/global_game_manager.h"

namespace fronttest {
namespace {

using DifficultyTest = FrontEndFixture;

TEST_F(DifficultyTest, BackLeadsToTheMenuUnlessAChoiceIsLoadingTheMatch) {
  load(scene::kDifficulty);
  const int sounds = taps();
  tap(std::string(button::difficulty::kBack));
  EXPECT_EQ(taps(), sounds + 1);
  runSeconds(0.4);
  EXPECT_EQ(sceneName(), scene::kDifficulty);
  ASSERT_TRUE(reach(scene::kMenu, 0.2));

  load(scene::kDifficulty);
  tap(std::string(button::difficulty::kEasy));
  runSeconds(0.5);
  tap(std::string(button::difficulty::kBack));
  runSeconds(1.0);
  EXPECT_EQ(sceneName(), scene::kDifficulty) << "the match is on its way";
  EXPECT_TRUE(reach(scene::kGame, 4.5));
}

TEST_F(DifficultyTest, QuickPlayNeverGivesBothSidesTheSameTeam) {
  struct Case {
    const char* name;
    int player, opponent, player2;  // -2: not saved
    int wantOpponent, wantPlayer2;
  };
  const Case cases[] = {
      {"a new profile (team 0 for everyone)", -2, -2, -2, 1, 1},
      {"the same team saved", 5, 5, 5, 6, 6},
      {"the last team", 20, 20, 20, 0, 0},
      {"only the computer's strength team the same", 7, 3, 7, 8, 8},
      {"different teams stay", 4, 9, 9, 9, 9},
      {"a team no screen writes", 99, 99, 99, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MemoryPreferenceStore memory;
    const auto save = [&](std::string_view key, int value) {
      if (value != -2) memory.setInt(key, value);
    };
    save(profile::kPlayerFlag, c.player);
    save(profile::kOpponentFlag, c.opponent);
    save(profile::kPlayer2Flag, c.player2);
    DifficultyManager::giveComputerAnotherTeam(memory);
    EXPECT_EQ(memory.getInt(profile::kOpponentFlag), c.wantOpponent);
    EXPECT_EQ(memory.getInt(profile::kPlayer2Flag), c.wantPlayer2);
    if (c.player != -2) {
      EXPECT_EQ(memory.getInt(profile::kPlayerFlag), c.player) << "the player keeps the team";
    }
  }
  // On the screen: the choice saves the teams before the match reads them.
  store->setInt(profile::kPlayerFlag, 12);
  store->setInt(profile::kOpponentFlag, 12);
  load(scene::kDifficulty);
  tap(std::string(button::difficulty::kHard));
  EXPECT_EQ(store->getInt(profile::kOpponentFlag), 13);
  EXPECT_EQ(store->getInt(profile::kPlayer2Flag), 13);
}

// Whatever mode the menu saved last (two players, a tournament), quick play is one player against
// the computer at the level chosen, and its result is no tournament round.
TEST_F(DifficultyTest, QuickPlayIsAOnePlayerMatchOutsideAnyTournament) {
  store->setInt(profile::kGameMode, 1);
  store->setInt(profile::kIsTournament, 1);
  store->setInt(profile::kTorunamentLevel, 2);
  load(scene::kDifficulty);
  tap(std::string(button::difficulty::kEasy));
  EXPECT_EQ(store->getInt(profile::kGameMode, -1), 0);
  EXPECT_EQ(store->getInt(profile::kIsTournament, -1), 0);
  EXPECT_EQ(store->getInt(profile::kDifficulty, -1), 0);
  ASSERT_TRUE(reach(scene::kGame, 5.5));
  runSeconds(1.6);
  EXPECT_EQ(GlobalGameManager::gameMode, 0);
  GlobalGameManager::WhiteGeeti = 30;
  GlobalGameManager::gameIsFinished = true;
  component<GlobalGameManager>("GameController").manageGameFinishState();
  EXPECT_FALSE(store->hasKey(profile::kTorunamentMatchResult));
  EXPECT_EQ(store->getInt(profile::kTorunamentLevel), 2) << "the bracket waits untouched";
}

}  // namespace
}  // namespace fronttest
