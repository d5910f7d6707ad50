// The aim and the shot on the real match scene once the striker has played a while: the arrow
// points where the striker then goes, whatever the striker's own turn, and the striker starts
// each turn upright; every computer shot of full force leaves at the same speed.
#include "match/match_fixture.h"

#include <algorithm>
#include <cmath>

#include "frontend/teams_manager.h"
#include "play/striker_physics.h"

namespace matchtest {
namespace {

using AimOnBoardTest = MatchFixture;

float headingDeg(engine::Vec3 v) { return std::atan2(v.y, v.x) * engine::kRadToDeg; }
float angleApart(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

TEST_F(AimOnBoardTest, ArrowPointsAlongTheShotAfterTheStrikerHasSpun) {
  load();
  for (engine::SceneObject* p : gm().geetiyan) p->setActive(false);  // nothing but the rails
  // Pull directions, each on a turn that follows a shot that left the striker turned.
  const engine::Vec3 pulls[] = {{0, -2.5f, 0}, {1.5f, -1.5f, 0}, {-2, -0.8f, 0}, {0.6f, -2.8f, 0}};
  for (const engine::Vec3& pull : pulls) {
    SCOPED_TRACE("pull " + std::to_string(pull.x) + ", " + std::to_string(pull.y));
    gm().setNewRound(2);  // side 1's turn
    gm().OnShootButton();
    runner.runFrame();
    // A full-force shot at the right rail at a slant, left to come to rest.
    striker().getComponent<engine::RigidBody>()->addImpulse({220, 120, 0});
    runSeconds(4);
    EXPECT_GT(angleApart(striker().eulerAngles().z, 0), 2.0f) << "the rail left the striker turned";
    gm().setNewRound(2);  // side 1's next turn
    runner.runFrame();
    EXPECT_LT(angleApart(striker().eulerAngles().z, 0), 0.01f) << "upright at the start of the turn";
    gm().OnShootButton();
    runner.runFrame();

    const engine::Vec3 u = striker().position();
    runner.pointerDown(runner.screenOf(u));
    runner.runFrame();
    runner.pointerMove(runner.screenOf(u + pull * 0.5f));
    runner.runFrame();
    runner.pointerMove(runner.screenOf(u + pull));
    runner.runFrame();
    const float arrow = scene().findWithTag("helperArrow")->eulerAngles().z;
    runner.pointerUp(runner.screenOf(u + pull));
    runner.runFrame();
    ASSERT_FALSE(playerController::canShoot) << "the shot was fired";
    const engine::Vec3 v = striker().getComponent<engine::RigidBody>()->velocity();
    EXPECT_LT(angleApart(arrow, headingDeg(v)), 1.0f);
    EXPECT_LT(angleApart(arrow, headingDeg(-pull)), 1.0f);
    // The shot's resolution hands the turn on.
    ASSERT_TRUE(runUntil([] { return GlobalGameManager::opponentsTurn; }, 14.0));
  }
}

TEST_F(AimOnBoardTest, ArrowIgnoresTheStrikersOwnTurn) {
  load();
  gm().OnShootButton();
  runner.runFrame();
  for (const float turned : {0.0f, 37.0f, 90.0f, 180.0f, 251.0f}) {
    SCOPED_TRACE("striker turned " + std::to_string(turned));
    striker().setEulerAngles({0, 0, turned});
    runner.runFrame();
    const engine::Vec3 u = striker().position();
    const engine::Vec3 pull{0, -2, 0};  // pulled straight down: the shot goes straight up
    runner.pointerDown(runner.screenOf(u));
    runner.runFrame();
    runner.pointerMove(runner.screenOf(u + pull));
    runner.runFrame();
    EXPECT_LT(angleApart(scene().findWithTag("helperArrow")->eulerAngles().z, 90), 0.5f);
    runner.pointerMove(runner.screenOf(u));  // back onto the striker: a release there cancels
    runner.runFrame();
    runner.pointerUp(runner.screenOf(u));
    runner.runFrame();
    ASSERT_TRUE(playerController::canShoot);
  }
}

TEST_F(AimOnBoardTest, EveryFullForceComputerShotLeavesAtTheSameSpeed) {
  load(true, true);
  const float power = TeamsManager::getTeamSettings(0).x;
  const float expected = 40 * playerController::powerFactor(power) / StrikerPhysics::kMass;
  float slowest = 1e9f, fastest = 0;
  for (int shot = 0; shot < 8; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    // One man to aim at, far down the board, so the first step of the shot meets nothing.
    engine::SceneObject& target = piece("WhiteMan-1");
    for (engine::SceneObject* p : gm().geetiyan) p->setActive(p == &target);
    target.setTag("ball");
    target.getComponent<engine::Renderer>()->setShown(true);
    target.getComponent<engine::Collider>()->setEnabled(true);
    target.getComponent<engine::RigidBody>()->setIsKinematic(false);
    target.setPosition({static_cast<float>(shot % 5) - 2, -6.5f, -0.5f});
    target.getComponent<engine::RigidBody>()->setVelocity({0, 0, 0});
    // The computer plays its turns; side 1's are handed straight back to it.
    const int before = OpponentAI::shotsFired;
    ASSERT_TRUE(runUntil(
        [&] {
          if (GlobalGameManager::playersTurn && playerController::canShoot && !GlobalGameManager::goalHappened)
            gm().setNewRound(1);
          return OpponentAI::shotsFired > before;
        },
        30.0));
    // The speed it leaves its first physics step with.
    const engine::Vec3 at = striker().position();
    ASSERT_TRUE(runUntil([&] { return (striker().position() - at).length() > 1e-4f; }, 0.2));
    const float speed = striker().getComponent<engine::RigidBody>()->velocity().length();
    // One step of the board's friction and the glide drag take well under 1 %.
    EXPECT_NEAR(speed, expected, expected * 0.01f);
    slowest = std::min(slowest, speed);
    fastest = std::max(fastest, speed);
  }
  EXPECT_LT(fastest - slowest, expected * 0.005f);
}

}  // namespace
}  // namespace matchtest
