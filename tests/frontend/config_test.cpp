// The match set-up: team and formation arrows over owned and locked items, the wrap-arounds,
// the match length, what START saves and where it goes, tournament mode.
#include <climits>
#include <string>

#include "frontend/button_names.h"
#include "frontend/config_controller.h"
#include "frontend/front_end_fixture.h"
#include "frontend/pub_r.h"
#include "frontend/scene_names.h"
#include "frontend/teams_manager.h"
#include "match/global_game_manager.h"
#include "match/rack_formation.h"
#include "profile/profile_keys.h"
#include "scenes/formation_picture.h"
#include "scenes/screen_anchor.h"

namespace fronttest {
namespace {

namespace names = button::config;

// Drives the match set-up screen headless, by taps and keys, and checks three things against each
// other: the controller's counters, what the scene shows, and what reaches the preference store. A
// test usually seeds the store first, then calls open, because the screen reads its saved mode,
// tournament flag, turn timing and rules as it loads. Shop items are also looked up while the
// screen is open, so some tests buy a pack between two presses. Tests that follow START run on
// into the match and read its static settings, which the fixture resets before each test.
class ConfigTest : public FrontEndFixture {
 protected:
  ConfigController& config() { return component<ConfigController>("ConfigController"); }
  void open() { load(scene::kConfig); }
  // Taps a button and lets its pulse (and a team arrow's flag pulse) end.
  void press(std::string_view name) {
    tap(std::string(name));
    // START and BACK go through tap instead, because their tests time the scene change that
    // follows, a little after 0.45 seconds.
    runSeconds(0.4);
  }
  // Counts the presses needed to bring the counter to the target. The counter is a reference into
  // the live controller, so each pass sees the new value. The check comes after the press, so a
  // counter already at the target is not reported as 0 steps; -1 means 30 presses never met it.
  int stepsTo(std::string_view arrow, int& counter, int target) {
    for (int i = 1; i <= 30; ++i) {
      press(arrow);
      if (counter == target) return i;
    }
    return -1;
  }
};

TEST_F(ConfigTest, OpensAtTheDefaultsWhateverWasSaved) {
  // The saved values differ from the defaults expected below, so a screen that took any of these
  // four from the store would show it.
  store->setInt(profile::kPlayerFlag, 3);
  store->setInt(profile::kPlayer2Flag, 5);
  store->setInt(profile::kPlayerFormation, 2);
  store->setInt(profile::kGameTime, 2);
  open();
  ConfigController& c = config();
  EXPECT_EQ(c.p1TeamCounter, 11);
  EXPECT_EQ(c.p2TeamCounter, 12);
  EXPECT_EQ(c.p1FormationCounter, 0);
  EXPECT_EQ(c.timeCounter, 0);
  EXPECT_EQ(text("p1Country-En"), "Ghana");
  EXPECT_EQ(text("p2Country-En"), "Qatar");
  EXPECT_EQ(text("gameTimeLabel"), "3 MIN");
  EXPECT_TRUE(shown("QuickMatchTitle"));
  EXPECT_FALSE(shown("VsModeTitle"));
  EXPECT_EQ(text("p2Header-En"), "COMPUTER");
  // The bars are the team's settings scaled down: x over 10 for power, y over 30 for time. The
  // match adds the same y, unscaled, to its base shoot time.
  EXPECT_FLOAT_EQ(c.p1PowerBar->localScale().x, TeamsManager::getTeamSettings(11).x / 10);
  EXPECT_FLOAT_EQ(c.p1TimeBar->localScale().x, TeamsManager::getTeamSettings(11).y / 30);
}

TEST_F(ConfigTest, AModeOutsideZeroAndOneOpensTheOnePlayerSetUp) {
  store->setInt(profile::kGameMode, 5);
  open();
  EXPECT_TRUE(shown("QuickMatchTitle"));
  EXPECT_FALSE(shown("VsModeTitle"));
  EXPECT_EQ(text("p2Header-En"), "COMPUTER");
}

TEST_F(ConfigTest, ATournamentFlagOtherThanOneIsNoTournament) {
  // Gives a mistaken skip a scene to land in, so it would show up as a changed scene name.
  standIn(scene::kTournament);
  for (const int saved : {2, -1, 7}) {
    SCOPED_TRACE(saved);
    store->setInt(profile::kIsTournament, saved);
    // Level 2 together with a flag of exactly 1 would skip this screen, so the level has to be
    // ignored here.
    store->setInt(profile::kTorunamentLevel, 2);
    open();
    EXPECT_EQ(sceneName(), scene::kConfig) << "no tournament under way to skip to";
    EXPECT_FALSE(shown("Tournament"));
    EXPECT_TRUE(shown("p2TeamSel"));
    EXPECT_FALSE(config().isTournamentMode == 1);
  }
}

TEST_F(ConfigTest, FreeTeamsStopAtBothEndsAndKeepOneTimeBarScale) {
  open();
  ConfigController& c = config();
  const float timeBarAtOpen = c.p1TimeBar->localScale().x;
  // Left of team 11: nothing at all, and the arrow shows it.
  EXPECT_LT(c.teamArrows[0]->color.a, 1);
  EXPECT_EQ(c.teamArrows[1]->color.a, 1);
  tap(std::string(names::kP1TeamLeft));
  EXPECT_EQ(c.p1TeamCounter, 11);
  // The count covers the whole test so far, so zero means the refused arrow made no tap sound. It
  // must leave canTap set too, or the next press would be lost.
  EXPECT_EQ(taps(), 0);
  EXPECT_TRUE(c.canTap);
  // Right and back: the same team with the same bars.
  press(names::kP1TeamRight);
  EXPECT_EQ(c.p1TeamCounter, 12);
  press(names::kP1TeamLeft);
  EXPECT_EQ(c.p1TeamCounter, 11);
  EXPECT_FLOAT_EQ(c.p1TimeBar->localScale().x, timeBarAtOpen);
  // Up to 20, one team a step, then the right arrow does nothing.
  EXPECT_EQ(stepsTo(names::kP2TeamRight, c.p2TeamCounter, 20), 8);
  // Earlier presses have already sounded, so the refused tap is measured against this count and
  // not against zero.
  const int sounds = taps();
  tap(std::string(names::kP2TeamRight));
  EXPECT_EQ(c.p2TeamCounter, 20);
  EXPECT_EQ(taps(), sounds);
  EXPECT_EQ(text("p2Country-En"), "Algeria");
  // The arrows are indexed side 1 left, side 1 right, side 2 left, side 2 right.
  EXPECT_LT(c.teamArrows[3]->color.a, 1);
  EXPECT_EQ(c.teamArrows[2]->color.a, 1);
  EXPECT_EQ(c.p2Team->getComponent<engine::Renderer>()->texture, c.availableTeams[20]);
  EXPECT_FLOAT_EQ(c.p2PowerBar->localScale().x, TeamsManager::getTeamSettings(20).x / 10);
  EXPECT_FLOAT_EQ(c.p2TimeBar->localScale().x, TeamsManager::getTeamSettings(20).y / 30);
}

TEST_F(ConfigTest, BoughtTeamsAreReachableAndTheRingWrapsOverLockedOnes) {
  store->setInt(profile::shopItemKey(11), 1);  // teams 0 to 3
  open();
  ConfigController& c = config();
  // From 11 to the left: 10 to 4 are locked, so the next team is 3.
  EXPECT_EQ(c.teamArrows[0]->color.a, 1);
  press(names::kP1TeamLeft);
  EXPECT_EQ(c.p1TeamCounter, 3);
  EXPECT_EQ(text("p1Country-En"), "Barbados");
  // Below team 0 the ring goes round to 20, the highest team, which needs no purchase.
  for (int expected : {2, 1, 0, 20}) {
    press(names::kP1TeamLeft);
    EXPECT_EQ(c.p1TeamCounter, expected);
  }
  press(names::kP1TeamRight);
  EXPECT_EQ(c.p1TeamCounter, 0);
  // The other packs: team 8 comes with item 12, team 7 with item 13.
  store->setInt(profile::shopItemKey(12), 1);
  press(names::kP1TeamRight);
  press(names::kP1TeamRight);
  press(names::kP1TeamRight);
  press(names::kP1TeamRight);
  EXPECT_EQ(c.p1TeamCounter, 4);
  // Team 7 stays locked without item 13, so 6 is followed by 8, and the locked 9 and 10 are passed
  // over on the way to 11.
  for (int expected : {5, 6, 8, 11}) {
    press(names::kP1TeamRight);
    EXPECT_EQ(c.p1TeamCounter, expected);
  }
  // The flag pulses after its arrow.
  tap(std::string(names::kP1TeamRight));
  // A press would run on for 0.4 seconds and let the pulse end, so a bare tap and a short wait
  // catch the flag while it is enlarged.
  runSeconds(0.1);
  EXPECT_GT(c.p1Team->localScale().x, 5.4f);
}

TEST_F(ConfigTest, FormationArrowsSkipLockedFormationsAndWrap) {
  open();
  ConfigController& c = config();
  // With nothing bought only formations 0 and 1 are open, so the right arrow swings between them.
  for (int expected : {1, 0, 1}) {
    press(names::kP1FormationRight);
    EXPECT_EQ(c.p1FormationCounter, expected);
  }
  store->setInt(profile::shopItemKey(2), 1);  // formation 3 only
  // Side 1 stands at 1: the next press passes the locked 2 to reach 3, and the one after passes
  // the locked 4 and wraps to 0.
  for (int expected : {3, 0, 1}) {
    press(names::kP1FormationRight);
    EXPECT_EQ(c.p1FormationCounter, expected);
  }
  // Side 2 is still at 0, so its first step left wraps past the locked 4 to 3, then passes 2 on
  // the way to 1.
  for (int expected : {3, 1, 0}) {
    press(names::kP2FormationLeft);
    EXPECT_EQ(c.p2FormationCounter, expected);
  }
  EXPECT_EQ(text("p1FormationLabel-En"), "WIDE");
  EXPECT_EQ(text("p2FormationLabel-En"), "CLASSIC");
}

// The set-up pictures the opening side 1's formation racks (side 1 breaks), so a bought
// formation shows what it changes; side 2's arrows leave the picture alone.
TEST_F(ConfigTest, ThePictureShowsTheOpeningOfSideOnesFormation) {
  // These three items together open formations 2 to 4, so the right arrow visits all five before
  // it wraps.
  for (int item : {1, 2, 3}) store->setInt(profile::shopItemKey(item), 1);
  open();
  const auto& picture = component<FormationPicture>("FormationPicture");
  EXPECT_EQ(picture.shownFormation(), 0);
  for (int expected : {1, 2, 3, 4, 0}) {
    press(names::kP1FormationRight);
    EXPECT_EQ(picture.shownFormation(), expected);
  }
  press(names::kP2FormationRight);
  press(names::kP2FormationRight);
  EXPECT_EQ(config().p2FormationCounter, 2);
  EXPECT_EQ(picture.shownFormation(), 0);
  // Each picture holds the queen and the 18 men of its formation where the match puts them.
  const engine::SceneObject* wall = find("FormationPicture-3");
  const engine::SceneObject* wallEnd = find("FormationPicture-3-Man8");
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(wallEnd, nullptr);
  const RackFormation::Spot spot = RackFormation::menOf(3)[8];
  // Dividing each coordinate by the match's own offset gives the picture's scale on that axis.
  // Comparing the two ratios checks the shape without fixing the scale, but it needs a man whose x
  // and y offsets are both non-zero.
  EXPECT_NEAR(wallEnd->localPosition().x / spot.offset.x, wallEnd->localPosition().y / spot.offset.y, 1e-4f)
      << "the men keep the arrangement's proportions";
  // Men are numbered from 0, so Man17 present and Man18 absent means exactly 18.
  EXPECT_NE(find("FormationPicture-4-Man17"), nullptr);
  EXPECT_EQ(find("FormationPicture-4-Man18"), nullptr);
}

TEST_F(ConfigTest, MatchLengthWrapsAndShowsItsLabelInEitherLanguage) {
  open();
  ConfigController& c = config();
  // There are three lengths, 0 to 2, for 3, 5 and 8 minutes. Left from 0 wraps to 2, and two steps
  // right go through 0 to 1.
  press(names::kTimeLeft);
  EXPECT_EQ(c.timeCounter, 2);
  EXPECT_EQ(text("gameTimeLabel"), "8 MIN");
  press(names::kTimeRight);
  press(names::kTimeRight);
  EXPECT_EQ(c.timeCounter, 1);
  EXPECT_EQ(text("gameTimeLabel"), "5 MIN");
  // The language is a static that the fixture puts back to 0 around each test. No explicit refresh
  // is needed here, because the arrow press redraws the length label.
  pubR::language_option = 1;
  press(names::kTimeRight);
  EXPECT_EQ(c.timeCounter, 2);
  EXPECT_FALSE(shown("gameTimeLabel"));
  EXPECT_FALSE(shown("arab_3_min"));
  EXPECT_FALSE(shown("arab_5_min"));
  EXPECT_TRUE(shown("arab_8_min"));
}

// The turn timing: read from the save (anything but 1 is the full timing), either arrow turns to
// the other choice, its label follows in both languages, START saves it and the match plays it.
TEST_F(ConfigTest, TurnTimingTogglesShowsBothLanguagesAndTheMatchPlaysIt) {
  struct Case {
    int saved;  // INT_MIN: no key
    int opensAs;
  };
  // The case without a key has to come first: the store is kept from one pass to the next, so any
  // earlier write would leave a key behind.
  for (const Case k : {Case{INT_MIN, 0}, Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(k.saved);
    if (k.saved != INT_MIN) store->setInt(profile::kQuickTurns, k.saved);
    open();
    EXPECT_EQ(config().turnsCounter, k.opensAs);
    EXPECT_EQ(text("turnsLabel-En"), k.opensAs == 1 ? "QUICK" : "FULL");
  }
  store->setInt(profile::kQuickTurns, 0);
  open();
  ConfigController& c = config();
  EXPECT_TRUE(shown("turnsSel"));
  press(names::kTurnsRight);
  EXPECT_EQ(c.turnsCounter, 1);
  EXPECT_EQ(text("turnsLabel-En"), "QUICK");
  press(names::kTurnsLeft);
  EXPECT_EQ(c.turnsCounter, 0);
  press(names::kTurnsLeft);
  EXPECT_EQ(c.turnsCounter, 1);
  pubR::language_option = 1;
  // No arrow is pressed after the language changes, so the labels are refreshed by hand.
  c.language();
  EXPECT_TRUE(shown("turnsLabel-Ar"));
  EXPECT_FALSE(shown("turnsLabel-En"));
  EXPECT_EQ(text("turnsLabel-Ar"), "سريعة");
  EXPECT_EQ(store->getInt(profile::kQuickTurns), 0);  // nothing saved before START
  tap(std::string(names::kStart));
  EXPECT_EQ(store->getInt(profile::kQuickTurns), 1);
  ASSERT_TRUE(reach(scene::kGame, 1.0));
  // reach stops as soon as the match is the active scene; one more frame lets its objects run
  // before the static is read.
  runner.runFrame();
  EXPECT_TRUE(GlobalGameManager::quickTurns);
}

TEST_F(ConfigTest, TheRulesToggleHideTheMatchTimeForClassicAndTheMatchPlaysThem) {
  struct Case {
    int saved;  // INT_MIN: no key
    int opensAs;
  };
  // As with the turn timing, the missing key is tried first, before a write can leave one in the
  // store.
  for (const Case k : {Case{INT_MIN, 0}, Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(k.saved);
    if (k.saved != INT_MIN) store->setInt(profile::kRules, k.saved);
    open();
    EXPECT_EQ(config().rulesCounter, k.opensAs);
    EXPECT_EQ(text("rulesLabel-En"), k.opensAs == 1 ? "CLASSIC" : "POINTS");
    EXPECT_EQ(shown("timeSel"), k.opensAs == 0) << "a Classic game has no match clock to choose";
  }
  store->setInt(profile::kRules, 0);
  open();
  ConfigController& c = config();
  EXPECT_TRUE(shown("rulesSel"));
  press(names::kRulesRight);
  EXPECT_EQ(c.rulesCounter, 1);
  EXPECT_FALSE(shown("timeSel"));
  pubR::language_option = 1;
  c.language();
  EXPECT_EQ(text("rulesLabel-Ar"), "الدولية");
  EXPECT_EQ(store->getInt(profile::kRules), 0);  // nothing saved before START
  tap(std::string(names::kStart));
  EXPECT_EQ(store->getInt(profile::kRules), 1);
  ASSERT_TRUE(reach(scene::kGame, 1.0));
  runner.runFrame();
  EXPECT_EQ(GlobalGameManager::ruleSet, RuleSet::Classic);
}

TEST_F(ConfigTest, StartSavesTheChoicesInOrderAndTheMatchPlaysThem) {
  store->setInt(profile::kGameMode, 1);
  open();
  EXPECT_TRUE(shown("VsModeTitle"));
  ConfigController& c = config();
  press(names::kP1TeamRight);
  press(names::kP2TeamRight);
  press(names::kP2TeamRight);
  press(names::kP1FormationRight);
  press(names::kTimeRight);
  // Drops the game mode written above, so the list compared below holds what START itself writes.
  store->writes.clear();
  tap(std::string(names::kStart));
  // Side 2's choice is written twice, under the Player2 keys and the Opponent keys, which is why
  // both flags read 14 below.
  EXPECT_EQ(store->writes, (std::vector<std::string>{"PlayerFormation", "PlayerFlag", "Player2Formation", "Player2Flag",
                                                     "OpponentFormation", "OpponentFlag", "GameTime",
                                                     "QuickTurns", "Rules"}));
  EXPECT_EQ(store->getInt(profile::kPlayerFlag), 12);
  EXPECT_EQ(store->getInt(profile::kPlayer2Flag), 14);
  EXPECT_EQ(store->getInt(profile::kOpponentFlag), 14);
  EXPECT_EQ(store->getInt(profile::kPlayerFormation), 1);
  EXPECT_EQ(store->getInt(profile::kPlayer2Formation), 0);
  EXPECT_EQ(store->getInt(profile::kGameTime), 1);
  EXPECT_EQ(c.p1TeamCounter, 12);
  // The choices are saved at the tap, but the scene changes about half a second later: not yet at
  // 0.45 seconds, and within the next 0.1.
  runSeconds(0.45);
  EXPECT_EQ(sceneName(), scene::kConfig);
  ASSERT_TRUE(reach(scene::kGame, 0.1));
  runner.runFrame();
  // The match plays the chosen length, in two-player mode, with side 2's team clock.
  EXPECT_EQ(GlobalGameManager::gameTimer, 300);
  EXPECT_EQ(GlobalGameManager::gameMode, 1);
  EXPECT_FLOAT_EQ(component<GlobalGameManager>("GameController").p2ShootTime,
                  GlobalGameManager::baseShootTime + TeamsManager::getTeamSettings(14).y);
}

TEST_F(ConfigTest, BackAndEscapeReturnToTheMenuSavingNothing) {
  open();
  store->writes.clear();
  // Changes a choice first, so that there is something BACK could wrongly save.
  press(names::kP1TeamRight);
  tap(std::string(names::kBack));
  runSeconds(0.45);
  EXPECT_EQ(sceneName(), scene::kConfig);
  ASSERT_TRUE(reach(scene::kMenu, 0.1));
  EXPECT_TRUE(store->writes.empty());
  open();
  // Escape skips the wait that BACK has: two frames are enough to be on the menu.
  runtime.input.pushKey(engine::Key::Escape, true);
  runner.runFrames(2);
  EXPECT_EQ(sceneName(), scene::kMenu);
}

TEST_F(ConfigTest, TournamentModeShowsSideOneOnlyAndGoesOnToTheTournament) {
  standIn(scene::kTournament);
  // No tournament level is saved yet, so the screen opens; the end of this test saves one and
  // expects the skip.
  store->setInt(profile::kIsTournament, 1);
  open();
  ConfigController& c = config();
  EXPECT_TRUE(shown("Tournament"));
  EXPECT_TRUE(shown("QuickMatchTitle"));
  for (const char* hidden : {"p2TeamSel", "p2FormationSel", "timeSel", "rulesSel"})
    EXPECT_FALSE(shown(hidden)) << hidden;
  // With side 2 hidden, side 1's two selectors move to the middle, at x 0.
  EXPECT_EQ(c.p1TeamSel->position(), (engine::Vec3{0, 4.0f, -1}));
  EXPECT_EQ(c.p1FormationSel->position(), (engine::Vec3{0, -4.3f, -1}));
  // START keeps to the window's corner: its place in the reference view is the tournament's.
  const engine::Vec2 shift = c.playBtn->getComponent<scenes::ScreenAnchor>()->shift();
  // The anchor's shift depends on the window, so it is taken off before comparing with the fixed
  // place.
  EXPECT_EQ(c.playBtn->position() - (engine::Vec3{shift.x, shift.y, 0}), (engine::Vec3{16.21f, -8.99f, -1}));
  press(names::kP1TeamRight);
  tap(std::string(names::kStart));
  // The hidden selectors still save their values.
  EXPECT_EQ(store->getInt(profile::kPlayerFlag), 12);
  // This 12 is side 2's untouched default, while the player's 12 comes from one step right of 11.
  EXPECT_EQ(store->getInt(profile::kPlayer2Flag), 12);
  EXPECT_EQ(store->getInt(profile::kOpponentFormation), 0);
  EXPECT_EQ(store->getInt(profile::kGameTime), 0);
  EXPECT_FALSE(store->hasKey(profile::kRules)) << "a tournament is played by Points";
  EXPECT_TRUE(reach(scene::kTournament, 0.6));

  // A tournament under way skips the screen.
  store->setInt(profile::kTorunamentLevel, 2);
  load(scene::kConfig);
  // The tournament flag is still 1 from above, so with level 2 the set-up moves on by itself,
  // without a tap.
  runner.runFrame();
  EXPECT_EQ(sceneName(), scene::kTournament);
}

}  // namespace
}  // namespace fronttest
