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

namespace matchtest {
namespace {

// Whether anyone may start a shot now (side 1 through its control, the computer by itself).
bool someoneMayShoot() { return playerController::canShoot || OpponentAI::opponentCanShoot; }

TEST_F(TurnEdgesTest, PieceDroppingJustAfterTheSettleTimeBeginsTheNextTurnOnce) {
  struct Case {
    const char* shooter;
    double dropAt;  // seconds after the release
  };
  const Case cases[] = {{"Player", 5.0}, {"Player", 5.1}, {"Player", 5.2},
                        {"Opponent", 5.0}, {"Opponent", 5.1}, {"Opponent", 5.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shooter) + " shot, drop at " + std::to_string(c.dropAt) + " s");
    load();
    if (std::string(c.shooter) == "Opponent") giveTurnToSide2();
    runSeconds(0.2);
    shoot(c.shooter);
    runSeconds(c.dropAt);
    dropInPocket(piece("WhiteMan-2"));
    // Each time a side is given the shot, it takes it at once (as a quick player or the
    // computer would); a second turn start would hand the shot out again under it.
    int turnsBegun = 0;
    for (int frame = 0; frame < static_cast<int>(12.0 / kFrame); ++frame) {
      runner.runFrame();
      if (!someoneMayShoot()) continue;
      ++turnsBegun;
      ASSERT_LE(turnsBegun, 1) << "the turn was begun again under a shot already taken";
      shoot(GlobalGameManager::playersTurn ? "Player" : "Opponent");
      striker().getComponent<engine::RigidBody>()->setVelocity({0, 30, 0});
      runner.runFrame();
      ASSERT_TRUE(GlobalGameManager::shootHappened);
    }
    EXPECT_EQ(turnsBegun, 1);
    EXPECT_TRUE(GlobalGameManager::shootHappened) << "the new shot is still being resolved";
  }
}

TEST_F(TurnEdgesTest, LastPieceDroppingWhileATurnIsPlacedLeavesNoControlLive) {
  for (const bool computersTurn : {false, true}) {
    SCOPED_TRACE(computersTurn ? "computer's turn" : "side 1 placing");
    load();
    if (computersTurn) giveTurnToSide2();
    runSeconds(0.2);
    ASSERT_TRUE(someoneMayShoot());
    GlobalGameManager::TotalPocketedPieces = 18;
    dropInPocket(piece("BlackMan-4"));
    ASSERT_TRUE(runUntil([] { return GlobalGameManager::gameIsFinished; }, 8.0));
    runSeconds(0.2);
    EXPECT_TRUE(gm().gameStatusPlane->activeInHierarchy());
    EXPECT_FALSE(gm().StrikerPos->activeInHierarchy());
    EXPECT_FALSE(gm().ShootButton->activeInHierarchy());
    EXPECT_FALSE(playerController::canShoot);
    EXPECT_FALSE(OpponentAI::opponentCanShoot);
    EXPECT_FALSE(striker().getComponent<playerController>()->enabled());
  }
}

TEST_F(TurnEdgesTest, ComputersStrikerIsPutDownClearOfTheMen) {
  load();
  // Three men on the computer's baseline cover more than half of it.
  const float xs[] = {-3, 0, 3};
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& man = piece("WhiteMan-" + std::to_string(i + 1));
    man.setPosition({xs[i], 7.64f, -0.5f});
    man.getComponent<engine::RigidBody>()->setVelocity({0, 0, 0});
  }
  runner.runFrame();
  for (int turn = 0; turn < 40; ++turn) {
    gm().setNewRound(1);  // the computer's turn begins
    ASSERT_TRUE(GlobalGameManager::opponentsTurn);
    const engine::Vec3 s = striker().position();
    EXPECT_NEAR(s.y, 7.64f, 1e-3);
    EXPECT_LE(std::fabs(s.x), 4.82f);
    for (int i = 0; i < 3; ++i)
      EXPECT_GE(engine::distance(s, piece("WhiteMan-" + std::to_string(i + 1)).position()), 1.0f) << "turn " << turn;
    gm().setNewRound(2);  // and back to side 1
  }
}

TEST_F(TurnEdgesTest, BannersOfPiecesDroppedTogetherStayApartAndEachPlaysItsSound) {
  load();
  shoot("Player");
  runSeconds(0.5);
  const size_t soundsBefore = audio().played().size();
  dropInPocket(piece("WhiteMan-1"), "LeftBottom");
  dropInPocket(piece("BlackMan-1"), "RightBottom");
  dropInPocket(piece("WhiteMan-2"), "LeftTop");
  runSeconds(0.8);  // all three banners have slid in
  std::vector<float> rows;
  for (engine::SceneObject* o : scene().objects())
    if (o->name() == "GoalPlane" && o->activeInHierarchy()) rows.push_back(o->position().y);
  ASSERT_EQ(rows.size(), 3u);
  std::sort(rows.begin(), rows.end());
  // The banner is 3.25 high: rows closer than that would overlap.
  EXPECT_GE(rows[1] - rows[0], 3.25f);
  EXPECT_GE(rows[2] - rows[1], 3.25f);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 25);
  EXPECT_GE(audio().played().size() - soundsBefore, 3u) << "a cheer for every piece";
}

}  // namespace
}  // namespace matchtest
