// The turn cycle: keeping and passing the turn, the pocketing sequence, the shot clocks, pauses.
#include <cmath>

#include "frontend/pub_r.h"
#include "match/formation_manager.h"
#include "match/match_fixture.h"

namespace matchtest {
namespace {

using TurnCycleTest = MatchFixture;

bool sideOnePlacing(GlobalGameManager& gm) {
  return GlobalGameManager::playersTurn && gm.StrikerPos->activeSelf() && !gm.Striker->activeSelf() &&
         gm.ShootButton->activeSelf() && playerController::canShoot;
}

TEST_F(TurnCycleTest, SceneStartBeginsSideOnesTurnAndWhistles) {
  load();
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_EQ(GlobalGameManager::whosTurn, "player");
  EXPECT_TRUE(sideOnePlacing(gm()));
  EXPECT_FALSE(OpponentAI::opponentCanShoot);
  EXPECT_EQ(countPlayed("game/start-whistle"), 1);
  EXPECT_EQ(ads().destroyRequestBannerCalls, 1);
  EXPECT_TRUE(runtime.device.screenKeptOn());
  // One board background and one opponent figure are shown.
  int backgrounds = 0, figures = 0;
  for (auto* bg : gm().CarromBgs) backgrounds += bg->activeSelf() ? 1 : 0;
  for (auto* f : gm().Opponents) figures += f->activeSelf() ? 1 : 0;
  EXPECT_EQ(backgrounds, 1);
  EXPECT_EQ(figures, 1);
  EXPECT_EQ(gm().playerOneName->text, "SCORE: ");
  EXPECT_EQ(gm().playerTwoName->text, "SCORE: ");
}

TEST_F(TurnCycleTest, PieceWithinTheSettleTimeKeepsTheTurn) {
  load();
  shoot("Player");
  runSeconds(3.0);
  dropInPocket(piece("WhiteMan-1"));
  runSeconds(0.1);
  EXPECT_EQ(bannersShown(), 1);
  audio().clearPlayed();
  // The sequence lasts about 5.75 s; the striker control's resolution ended with the pocketing.
  runSeconds(5.5);
  EXPECT_TRUE(GlobalGameManager::goalHappened);
  runSeconds(0.5);
  EXPECT_FALSE(GlobalGameManager::goalHappened);
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_TRUE(sideOnePlacing(gm()));
  EXPECT_EQ(countPlayed("game/start-whistle"), 1);
  EXPECT_EQ(countLog("Idhr"), 3);
  EXPECT_EQ(bannersShown(), 0);  // destroyed 1.5 s after sliding out
  // Nothing more happens: the resolution does not pass the turn later on.
  runSeconds(8.0);
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 10);
}

TEST_F(TurnCycleTest, ShotWithoutPocketingPassesTheTurn) {
  load();
  shoot("Player");
  runSeconds(4.9);
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_TRUE(GlobalGameManager::shootHappened);
  runSeconds(0.2);
  EXPECT_EQ(GlobalGameManager::round, 2);
  EXPECT_FALSE(GlobalGameManager::opponentsTurn);
  runSeconds(6.8);
  EXPECT_FALSE(GlobalGameManager::opponentsTurn);
  runSeconds(0.3);
  EXPECT_TRUE(GlobalGameManager::opponentsTurn);
  EXPECT_EQ(GlobalGameManager::whosTurn, "opponent");
  EXPECT_TRUE(OpponentAI::opponentCanShoot);
  EXPECT_FALSE(playerController::canShoot);
  EXPECT_TRUE(gm().Striker->activeSelf());
  EXPECT_FALSE(gm().StrikerPos->activeSelf());
  EXPECT_FALSE(gm().ShootButton->activeSelf());
  EXPECT_NEAR(gm().Striker->position().y, 7.64f, 1e-3);
  EXPECT_LE(std::fabs(gm().Striker->position().x), 4.82f);
}

TEST_F(TurnCycleTest, PieceAfterTheSettleTimeScoresButTheTurnHasPassed) {
  load();
  const double released = runtime.clock.time();
  shoot("Player");
  runSeconds(6.0);
  dropInPocket(piece("BlackMan-1"));
  runSeconds(0.1);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 5);
  EXPECT_EQ(GlobalGameManager::round, 2);
  // The sequence ends about 11.75 s after the release and begins side 2's turn.
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::opponentsTurn; }, 7.0));
  EXPECT_NEAR(runtime.clock.time() - released, 11.8, 0.15);
  // At 12 s the shot's own resolution finds that turn begun and leaves it alone: the clock runs
  // on and the striker stays where the turn has put it.
  gm().p2TimeBarCurrentScale = 0.5f;
  gm().Striker->setPosition({3, 3, -0.18f});
  runSeconds(12.2 - (runtime.clock.time() - released));
  EXPECT_TRUE(GlobalGameManager::opponentsTurn);
  EXPECT_LT(gm().p2TimeBarCurrentScale, 0.5f);
  EXPECT_NEAR(gm().Striker->position().y, 3, 1e-3);
}

TEST_F(TurnCycleTest, TwoPiecesInOneShotRunTwoSequencesAndTheTurnBeginsOnceAfterBoth) {
  load();
  shoot("Player");
  runSeconds(1.0);
  dropInPocket(piece("WhiteMan-1"), "LeftTop");
  runSeconds(1.0);
  dropInPocket(piece("WhiteMan-2"), "RightBottom");
  runSeconds(0.1);
  EXPECT_EQ(bannersShown(), 2);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 20);
  audio().clearPlayed();
  // The first sequence ends (about 5.75 s after its drop): the second still runs, so no turn
  // begins yet and the clocks stand still.
  runSeconds(5.0);
  EXPECT_TRUE(GlobalGameManager::goalHappened);
  EXPECT_FALSE(gm().ShootButton->activeSelf());
  EXPECT_EQ(countPlayed("game/start-whistle"), 0);
  // The second ends: the same side's turn begins, once, with the clocks full.
  ASSERT_TRUE(runUntil([this] { return gm().ShootButton->activeSelf(); }, 2.0));
  EXPECT_FALSE(GlobalGameManager::goalHappened);
  EXPECT_TRUE(sideOnePlacing(gm()));
  EXPECT_GT(gm().p1TimeBarCurrentScale, 0.95f);
  // A shot taken now is not disturbed by any further hand-over.
  gm().OnShootButton();
  runSeconds(3.0);
  EXPECT_TRUE(gm().Striker->activeSelf());
  EXPECT_EQ(countLog("Idhr"), 5);
  EXPECT_EQ(countPlayed("game/start-whistle"), 1);
}

TEST_F(TurnCycleTest, ComputerShootsOnceAfterItsShotPocketsSeveralPieces) {
  load(true, true);
  giveTurnToSide2();
  ASSERT_TRUE(runUntil([] { return OpponentAI::shotsFired == 1; }, 2.0));
  runSeconds(0.5);
  for (const char* name : {"WhiteMan-1", "BlackMan-1", "WhiteMan-2"}) {
    dropInPocket(piece(name), "LeftTop");
    runSeconds(0.3);
  }
  // Every sequence ends, side 2 keeps the turn, and the computer takes exactly one more shot.
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 8.0));
  EXPECT_TRUE(GlobalGameManager::opponentsTurn);
  runSeconds(3.0);
  EXPECT_EQ(OpponentAI::shotsFired, 2);
}

TEST_F(TurnCycleTest, TurnRequestDuringAPocketingIsDropped) {
  load();
  shoot("Player");
  dropInPocket(piece("WhiteMan-4"));
  runSeconds(0.5);
  const engine::Vec3 before = gm().Striker->position();
  GlobalGameManager::round = 2;
  gm().roundTurnManager();
  EXPECT_TRUE(GlobalGameManager::playersTurn);
  EXPECT_FALSE(GlobalGameManager::opponentsTurn);
  EXPECT_EQ(gm().Striker->position(), before);
  GlobalGameManager::round = 1;
}

struct ShotClockCase {
  int playerFlag;
  float seconds;
};
class ShotClockTest : public MatchFixture, public ::testing::WithParamInterface<ShotClockCase> {};

TEST_P(ShotClockTest, ClockRunsOutAfterItsShootTimeAndHandsTheTurnOver) {
  if (GetParam().playerFlag != -999) runtime.prefs().setInt("PlayerFlag", GetParam().playerFlag);
  load(false);
  const float length = GetParam().seconds;
  EXPECT_FLOAT_EQ(gm().p1ShootTime, length);
  GlobalGameManager::WhiteGeeti = 0;
  runSeconds(length - 0.3);
  EXPECT_TRUE(GlobalGameManager::playersTurn);
  EXPECT_LT(barScale(gm().p1TimeBar), 0.05f);
  EXPECT_FLOAT_EQ(barScale(gm().p2TimeBar), 1.0f);  // the idle side's bar stays full
  runSeconds(0.5);
  EXPECT_TRUE(GlobalGameManager::opponentsTurn);
  EXPECT_EQ(GlobalGameManager::round, 2);
  EXPECT_FLOAT_EQ(barScale(gm().p1TimeBar), 1.0f);
  EXPECT_GT(barScale(gm().p2TimeBar), 0.95f);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
  EXPECT_EQ(GlobalGameManager::opponentGoals, 0);
}

INSTANTIATE_TEST_SUITE_P(ByTeam, ShotClockTest,
                         ::testing::Values(ShotClockCase{-999, 20.0f},  // no saved team: team 0
                                           ShotClockCase{5, 25.0f}, ShotClockCase{4, 18.0f},
                                           ShotClockCase{21, 18.0f}, ShotClockCase{-1, 18.0f},
                                           ShotClockCase{2147483647, 18.0f}));

TEST_F(TurnCycleTest, PauseStopsClocksAndSettleTime) {
  load();
  runSeconds(2.0);
  const float bar = barScale(gm().p1TimeBar);
  runtime.clock.timeScale = 0;
  runSeconds(30.0);
  EXPECT_FLOAT_EQ(barScale(gm().p1TimeBar), bar);
  EXPECT_TRUE(GlobalGameManager::playersTurn);
  runtime.clock.timeScale = 1;
  shoot("Player");
  runtime.clock.timeScale = 0;
  runSeconds(20.0);
  EXPECT_EQ(GlobalGameManager::round, 1);
  runtime.clock.timeScale = 1;
  runSeconds(5.2);
  EXPECT_EQ(GlobalGameManager::round, 2);
}

TEST_F(TurnCycleTest, PauseStopsThePocketingSequence) {
  load();
  shoot("Player");
  dropInPocket(piece("WhiteMan-3"));
  runSeconds(1.0);
  runtime.clock.timeScale = 0;
  runSeconds(20.0);
  EXPECT_TRUE(GlobalGameManager::goalHappened);
  EXPECT_EQ(bannersShown(), 1);
  EXPECT_TRUE(piece("WhiteMan-3").activeSelf());  // its 10 s out of play stand still too
  runtime.clock.timeScale = 1;
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 5.0));
  EXPECT_TRUE(sideOnePlacing(gm()));
}

TEST_F(TurnCycleTest, StrikerComponentsFollowCanShoot) {
  load();
  auto* control = striker().getComponent<playerController>();
  auto* companion = striker().getComponent<OpponentUnitController>();
  EXPECT_TRUE(control->enabled());
  EXPECT_FALSE(companion->enabled());
  giveTurnToSide2();
  runner.runFrame();
  EXPECT_FALSE(control->enabled());
  EXPECT_TRUE(companion->enabled());
}

TEST_F(TurnCycleTest, ShootButtonPutsTheStrikerAtTheHandle) {
  load();
  gm().StrikerPos->setPosition({2.5f, -5.25f, -0.18f});
  gm().OnShootButton();
  EXPECT_TRUE(gm().Striker->activeSelf());
  EXPECT_FALSE(gm().StrikerPos->activeSelf());
  EXPECT_FALSE(gm().ShootButton->activeSelf());
  EXPECT_FLOAT_EQ(gm().Striker->position().x, 2.5f);
}

TEST_F(TurnCycleTest, TappingTheShootButtonCommitsThePlacement) {
  load();
  const engine::Vec2 at = runner.screenOf(gm().ShootButton->position());
  runner.pointerDown(at);
  runner.runFrame();
  runner.pointerUp(at);
  runner.runFrames(2);
  EXPECT_TRUE(gm().Striker->activeSelf());
  EXPECT_FALSE(gm().StrikerPos->activeSelf());
  EXPECT_FALSE(gm().ShootButton->activeSelf());
}

TEST_F(TurnCycleTest, RepeatCheckMovesTheStrikerOffPieces) {
  load();
  gm().OnShootButton();
  GlobalGameManager::whosTurn = "player";
  // A piece next to the striker, away from home: back to the home point.
  gm().Striker->setPosition({3.0f, -5.25f, -0.18f});
  piece("WhiteMan-1").setPosition({3.3f, -5.25f, -0.5f});
  gm().RepeatCheck();
  EXPECT_EQ(gm().Striker->position(), FormationManager::getPositionInFormation(0, 0));
  // A piece on the home point itself: the nearest free point of the baseline instead, and the
  // check ends.
  piece("BlackMan-1").setPosition({0.2f, -5.25f, -0.5f});
  gm().RepeatCheck();
  const engine::Vec3 p = gm().Striker->position();
  EXPECT_NEAR(p.y, -5.25f, 1e-4);
  for (const char* name : {"WhiteMan-1", "BlackMan-1"}) EXPECT_GE(engine::distance(piece(name).position(), p), 1.0f);
  EXPECT_NEAR(p.x, 0.2f - std::sqrt(1.0f - 0.32f * 0.32f), 0.02f);
}

TEST_F(TurnCycleTest, CrowdChantsKeepComing) {
  load();
  int chants = 0;
  for (const auto& name : audio().played()) chants += name.rfind("game/crowd-chant-", 0) == 0 ? 1 : 0;
  EXPECT_EQ(chants, 1);
  runSeconds(70);
  chants = 0;
  for (const auto& name : audio().played()) chants += name.rfind("game/crowd-chant-", 0) == 0 ? 1 : 0;
  EXPECT_GE(chants, 3);
}

TEST_F(TurnCycleTest, LanguageShowsOneListAndTheModesTitle) {
  struct Case {
    int mode;
    bool computerTitle, player2Title;
  };
  // A mode no screen writes is the single-player match's, titles included.
  for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{5, true, false}}) {
    SCOPED_TRACE(c.mode);
    runtime.prefs().setInt("GameMode", c.mode);
    load();
    pubR::language_option = 1;
    runner.runFrame();
    EXPECT_FALSE(gm().eng_text[0]->activeSelf());
    EXPECT_TRUE(gm().arab_text[0]->activeSelf());
    EXPECT_EQ(gm().arab_text[1]->activeSelf(), c.computerTitle);
    EXPECT_EQ(gm().arab_text[2]->activeSelf(), c.player2Title);
    pubR::language_option = 0;
    runner.runFrame();
    EXPECT_TRUE(gm().eng_text[0]->activeSelf());
    EXPECT_FALSE(gm().arab_text[0]->activeSelf());
    EXPECT_FALSE(gm().arab_text[1]->activeSelf());
  }
}

}  // namespace
}  // namespace matchtest
