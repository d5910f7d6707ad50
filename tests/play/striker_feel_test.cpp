// The striker's feel on the real board: a full-force shot crosses the board in well under half
// a second and still runs several lengths of the board before it rests, and never leaves it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/player_controller.h"
#include "play/striker_friction.h"
#include "scenes/scene_registry.h"

namespace {

constexpr float kBoardSide = 19.3f;
// One run from rail to rail: the board less the striker's diameter.
constexpr float kRun = kBoardSide - 1.08f;

struct FeelCase {
  float angleDeg;  // direction of the shot, from the board's x axis
};

class StrikerFeel : public ::testing::TestWithParam<FeelCase> {
 protected:
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
};

TEST_P(StrikerFeel, FullForceShotCrossesFastAndRunsTheBoardSeveralTimes) {
  GlobalGameManager::matchClockEnabled = true;
  scenes::registerAllScenes(runtime.scenes());
  ASSERT_TRUE(runtime.scenes().loadNow("Game-c#"));
  engine::Scene& scene = *runtime.scenes().activeScene();
  auto* gm = scene.findWithTag("GameController")->getComponent<GlobalGameManager>();
  runner.runFrames(3);
  // An empty board: only the striker and the rails.
  for (engine::SceneObject* piece : gm->geetiyan) piece->setActive(false);
  gm->OnShootButton();
  runner.runFrame();
  engine::SceneObject* striker = gm->Striker;
  if (striker->getComponent<StrikerFriction>() == nullptr) striker->addComponent<StrikerFriction>();
  auto* body = striker->getComponent<engine::RigidBody>();
  const engine::Vec3 U = striker->position();
  const float a = GetParam().angleDeg * engine::kDegToRad;
  const engine::Vec3 pull{-std::cos(a) * 3.5f, -std::sin(a) * 3.5f, 0};
  runner.pointerDown(runner.screenOf(U));
  runner.runFrame();
  runner.pointerMove(runner.screenOf(U + pull));
  runner.runFrame();
  runner.pointerUp(runner.screenOf(U + pull));
  runner.runFrame();
  ASSERT_FALSE(playerController::canShoot) << "the shot was fired";

  float path = 0, crossTime = -1, time = 0;
  engine::Vec3 last = striker->position();
  for (int frame = 0; frame < 60 * 20 && body->velocity().length() > 0.1f; ++frame) {
    runner.runFrame();
    time += runner.frameSeconds();
    const engine::Vec3 p = striker->position();
    path += (p - last).length();
    last = p;
    if (crossTime < 0 && path >= kRun) crossTime = time;
    ASSERT_LE(std::fabs(p.x), 9.65f) << "frame " << frame;
    ASSERT_LE(std::fabs(p.y - 1.195f), 9.65f) << "frame " << frame;
  }
  std::printf("angle %.0f: one run of %.1f units in %.3f s, %.1f board lengths in %.1f s in all\n",
              GetParam().angleDeg, kRun, crossTime, path / kBoardSide, time);
  EXPECT_GT(crossTime, 0);
  EXPECT_LT(crossTime, 0.35f) << "well under half a second";
  EXPECT_GE(path / kBoardSide, 2.8f) << "several runs of the board";
  EXPECT_LE(path / kBoardSide, 8.0f);
  EXPECT_LT(time, 5.0f) << "at rest within the settle time of a shot";
}

INSTANTIATE_TEST_SUITE_P(Directions, StrikerFeel,
                         ::testing::Values(FeelCase{90}, FeelCase{60}, FeelCase{120}, FeelCase{30}));

}  // namespace
