// Where the computer's level comes from: the difficulty screen's buttons and the set-up's level
// selector save it under "Difficulty", and the match reads it (a tournament's round instead).
#include <string>

#include "frontend/button_names.h"
#include "frontend/config_controller.h"
#include "frontend/difficulty_manager.h"
#include "frontend/front_end_fixture.h"
#include "frontend/scene_names.h"
#include "play/opponent_ai.h"
#include "play/opponent_level.h"
#include "profile/profile_keys.h"

namespace fronttest {
namespace {

// Follows the computer's level from the profile store to the match: a test writes the saved keys,
// works a screen or loads the match, then reads the level held by the match's OpponentAI. The
// press helper spaces taps on a screen, and matchLevel loads the match afresh, so a reading
// reflects the store as it stands at that moment. The store lasts for the whole test, so each case
// sets or deletes the keys it depends on before it loads a scene.
class OpponentLevelChoice : public FrontEndFixture {
 protected:
  // The 0.4 s outlasts the tap pulse, during which further taps are ignored; without it, two
  // presses in a row could count as one.
  void press(std::string_view name) {
    tap(std::string(name));
    runSeconds(0.4);
  }
  OpponentLevel matchLevel() {
    load(scene::kGame);
    return component<OpponentAI>("OpponentAI").level;
  }
};

TEST_F(OpponentLevelChoice, EachDifficultyButtonSavesItsLevelAndKeepsItsAdvert) {
  struct Case {
    std::string_view button;
    int saved;
    int gameCompletes, pauses;
  };
  // Hard reports a pause to the adverts, while Easy and Medium report a completed game.
  for (const Case& c : {Case{button::difficulty::kHard, 2, 0, 1}, Case{button::difficulty::kEasy, 0, 1, 0},
                        Case{button::difficulty::kMedium, 1, 1, 0}}) {
    SCOPED_TRACE(std::string(c.button));
    ads->gameCompleteCalls = 0;
    ads->pauseCalls = 0;
    // No button saves 7, so a button that wrote nothing would be caught.
    store->setInt(profile::kDifficulty, 7);
    load(scene::kDifficulty);
    tap(std::string(c.button));
    // The default of -1 tells a missing key from Easy, which is saved as 0.
    EXPECT_EQ(store->getInt(profile::kDifficulty, -1), c.saved);
    EXPECT_EQ(ads->gameCompleteCalls, c.gameCompletes);
    EXPECT_EQ(ads->pauseCalls, c.pauses);
    // The loading bar fills in five steps of a second, so 6 s leaves some room.
    ASSERT_TRUE(reach(scene::kGame, 6));
    runner.runFrame();
    EXPECT_EQ(component<OpponentAI>("OpponentAI").level, opponent_level::fromSaved(c.saved));
  }
}

TEST_F(OpponentLevelChoice, ANeverChosenOrUnknownLevelPlaysEasy) {
  // Nothing has been saved yet, so this is the level of a new profile.
  EXPECT_EQ(matchLevel(), OpponentLevel::Easy);
  for (int saved : {3, -1, 1000}) {
    store->setInt(profile::kDifficulty, saved);
    EXPECT_EQ(matchLevel(), OpponentLevel::Easy) << saved;
  }
}

TEST_F(OpponentLevelChoice, AnUnknownLevelReadsEasyOnTheSetUpAsInTheMatch) {
  // A level the game never writes reads as a new profile's, on the screen as in the match,
  // never as the nearest level (99 is not Hard).
  for (int saved : {3, 99, -1, 1000}) {
    SCOPED_TRACE(saved);
    store->setInt(profile::kDifficulty, saved);
    load(scene::kConfig);
    EXPECT_EQ(component<ConfigController>("ConfigController").levelCounter, 0);
    EXPECT_EQ(text("levelLabel-En"), "EASY");
    // START was not pressed, so the match meets the unknown value itself and not one the set-up
    // saved.
    EXPECT_EQ(matchLevel(), OpponentLevel::Easy);
  }
}

TEST_F(OpponentLevelChoice, TheSetUpOffersTheLevelInOnePlayerMatchesAndStartSavesIt) {
  store->setInt(profile::kDifficulty, 2);
  load(scene::kConfig);
  ConfigController& c = component<ConfigController>("ConfigController");
  EXPECT_TRUE(shown("levelSel"));
  EXPECT_EQ(c.levelCounter, 2);
  EXPECT_EQ(text("levelLabel-En"), "HARD");
  press(button::config::kLevelRight);  // round to Easy
  EXPECT_EQ(text("levelLabel-En"), "EASY");
  // Left from Easy wraps to Hard (0 to 2), and the second press steps down to Medium (1).
  press(button::config::kLevelLeft);
  press(button::config::kLevelLeft);
  EXPECT_EQ(c.levelCounter, 1);
  EXPECT_EQ(text("levelLabel-En"), "MEDIUM");
  EXPECT_EQ(store->getInt(profile::kDifficulty), 2) << "nothing is saved before START";
  tap(std::string(button::config::kStart));
  // Read straight after the tap: the level is saved before the wait that leads to the match.
  EXPECT_EQ(store->getInt(profile::kDifficulty), 1);
  ASSERT_TRUE(reach(scene::kGame, 1));
  runner.runFrame();
  EXPECT_EQ(component<OpponentAI>("OpponentAI").level, OpponentLevel::Medium);
}

TEST_F(OpponentLevelChoice, TwoPlayersAndTournamentsHaveNoLevelSelector) {
  standIn(scene::kTournament);
  for (const bool tournament : {false, true}) {
    SCOPED_TRACE(tournament);
    // The tournament case keeps the one-player mode, so the tournament flag alone must hide the
    // selector.
    store->setInt(profile::kGameMode, tournament ? 0 : 1);
    store->setInt(profile::kIsTournament, tournament ? 1 : 0);
    store->setInt(profile::kDifficulty, 2);
    load(scene::kConfig);
    ConfigController& c = component<ConfigController>("ConfigController");
    EXPECT_FALSE(shown("levelSel"));
    press(button::config::kLevelRight);  // where its arrow would be: nothing changes
    // The saved level is loaded even with the selector hidden; a working right arrow would have
    // wrapped 2 to 0.
    EXPECT_EQ(c.levelCounter, 2);
    // Drops the writes made by the set-up above, leaving those START makes.
    store->writes.clear();
    tap(std::string(button::config::kStart));
    for (const std::string& key : store->writes) EXPECT_NE(key, profile::kDifficulty);
  }
}

TEST_F(OpponentLevelChoice, ATournamentRisesByRoundWhateverTheSavedLevel) {
  // With Hard saved, the first two rounds would fail if the saved level won over the round.
  store->setInt(profile::kDifficulty, 2);
  store->setInt(profile::kIsTournament, 1);
  // "TorunamentLevel" counts the matches played: 0 the quarter-final, 1 the semi-final, 2 the final.
  const OpponentLevel byRound[] = {OpponentLevel::Easy, OpponentLevel::Medium, OpponentLevel::Hard};
  for (int round = 0; round < 3; ++round) {
    store->setInt(profile::kTorunamentLevel, round);
    EXPECT_EQ(matchLevel(), byRound[round]) << round;
  }
  store->deleteKey(profile::kTorunamentLevel);
  EXPECT_EQ(matchLevel(), OpponentLevel::Easy) << "a first match before the key is written";
  // Out of a tournament the saved level holds again.
  store->setInt(profile::kIsTournament, 0);
  EXPECT_EQ(matchLevel(), OpponentLevel::Hard);
}

TEST_F(OpponentLevelChoice, TheCommandLineLevelOverridesTheProfile) {
  store->setInt(profile::kDifficulty, 0);
  OpponentAI::levelOverride = OpponentLevel::Hard;
  const OpponentLevel level = matchLevel();
  // The override is static and would leak into later matches, so it is cleared before anything is
  // checked.
  OpponentAI::levelOverride.reset();
  EXPECT_EQ(level, OpponentLevel::Hard);
  EXPECT_EQ(matchLevel(), OpponentLevel::Easy);
}

TEST(OpponentLevelNames, ParseAndName) {
  EXPECT_EQ(opponent_level::parse("hard"), OpponentLevel::Hard);
  EXPECT_EQ(opponent_level::parse("Medium"), OpponentLevel::Medium);
  EXPECT_EQ(opponent_level::parse("EASY"), OpponentLevel::Easy);
  // An unknown or empty word gives no level at all rather than falling back to Easy, as a saved
  // number does.
  EXPECT_FALSE(opponent_level::parse("expert"));
  EXPECT_FALSE(opponent_level::parse(""));
  for (OpponentLevel l : {OpponentLevel::Easy, OpponentLevel::Medium, OpponentLevel::Hard})
    EXPECT_EQ(opponent_level::parse(opponent_level::name(l)), l);
}

}  // namespace
}  // namespace fronttest
