// Turns that end or begin at awkward moments, on the real match scene: a striker control that
// starts late, a shot clock running out in the middle of a drag, a piece dropping after the end.
#include "match/match_fixture.h"

namespace matchtest {
namespace {

using TurnEdgesTest = MatchFixture;

TEST_F(TurnEdgesTest, StrikerControlStartedOnSideTwosTurnKeepsItsName) {
  load();
  giveTurnToSide2();
  runSeconds(0.1);
  ASSERT_EQ(GlobalGameManager::whosTurn, "opponent");
  engine::SceneObject& unit = scene().createObject("LateUnit");
  unit.setTag("Player");
  unit.addComponent<playerController>();
  runSeconds(0.1);
  EXPECT_EQ(GlobalGameManager::whosTurn, "opponent");
  shoot("Opponent");
  runSeconds(0.5);
  dropInPocket(piece("WhiteMan-1"));
  runSeconds(0.2);
  EXPECT_EQ(GlobalGameManager::opponentGoals, 10);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
}

TEST_F(TurnEdgesTest, AimIsHiddenWhenTheShotClockRunsOutMidDrag) {
  load();
  gm().OnShootButton();
  runSeconds(0.1);
  const engine::Vec3 u = striker().position();
  runner.pointerDown(runner.screenOf(u));
  runSeconds(0.1);
  runner.pointerMove(runner.screenOf(u + engine::Vec3{0.5f, -2, 0}));
  runSeconds(0.2);
  auto shownByTag = [this](const char* tag) {
    engine::SceneObject* o = scene().findWithTag(tag);
    return o && o->getComponent<engine::Renderer>()->shown();
  };
  ASSERT_TRUE(shownByTag("helperArrow"));
  gm().p1TimeBarCurrentScale = 0;  // side 1's clock runs out with the pointer still held
  runSeconds(0.2);
  ASSERT_TRUE(GlobalGameManager::opponentsTurn);
  EXPECT_FALSE(shownByTag("helperArrow"));
  EXPECT_FALSE(shownByTag("shootCircle"));
  runner.pointerUp(runner.screenOf(u + engine::Vec3{0.5f, -2, 0}));
  runSeconds(0.2);
  EXPECT_EQ(countLog("shoot power: "), 0);
}

TEST_F(TurnEdgesTest, PieceDroppingAfterTheEndScoresNothing) {
  load();
  shoot("Player");
  runSeconds(0.5);
  GlobalGameManager::gameIsFinished = true;  // as when the match clock has ended the match
  const int banners = bannersShown();
  dropInPocket(piece("WhiteMan-3"));
  runSeconds(0.3);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
  EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 0);
  EXPECT_EQ(bannersShown(), banners);
  EXPECT_FALSE(piece("WhiteMan-3").getComponent<engine::Renderer>()->shown());
}

}  // namespace
}  // namespace matchtest

namespace matchtest {
namespace {

TEST_F(TurnEdgesTest, ComputerTakesOneShotWhenItsTurnIsBegunTwice) {
  // Side 1's shot pockets a man after its settle time: the pocketing sequence begins the
  // computer's turn, and the shot's own resolution begins it again a little later.
  load(true, true);
  shoot("Player");
  runSeconds(6.0);
  dropInPocket(piece("WhiteMan-5"));
  const int before = OpponentAI::shotsFired;
  runSeconds(9.0);
  EXPECT_EQ(OpponentAI::shotsFired - before, 1);
}

}  // namespace
}  // namespace matchtest
