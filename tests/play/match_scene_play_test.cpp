// Play on the real "Game-c#" scene. A two-player match: each side places the striker on its own
// baseline, shoots through the drag-and-release control, pockets a man and scores for itself,
// and the striker wears the flag of the side to play on every turn; against the computer the
// striker wears the player's flag and then the computer's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/player_ai.h"
#include "play/player_controller.h"
#include "play/player_move.h"
#include "scenes/game_art.h"
#include "scenes/scene_registry.h"

namespace {

using engine::Vec3;

class TwoPlayerMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalGameManager::matchClockEnabled = false;
    runtime.prefs().setInt("GameMode", 1);
    runtime.prefs().setInt("PlayerFlag", 4);
    runtime.prefs().setInt("Player2Flag", 7);
    scenes::registerAllScenes(runtime.scenes());
    ASSERT_TRUE(runtime.scenes().loadNow("Game-c#"));
    scene = runtime.scenes().activeScene();
    gm = scene->findWithTag("GameController")->getComponent<GlobalGameManager>();
    runner.runSeconds(2);  // past the start whistle, which zeroes the scores
  }
  void TearDown() override { GlobalGameManager::matchClockEnabled = true; }

  engine::TextureId strikerTexture() const { return gm->Striker->getComponent<engine::Renderer>()->texture; }

  void drag(Vec3 from, Vec3 to) {
    runner.pointerDown(runner.screenOf(from));
    runner.runFrame();
    for (int i = 1; i <= 4; ++i) {
      runner.pointerMove(runner.screenOf(from + (to - from) * (static_cast<float>(i) / 4)));
      runner.runFrame();
    }
    runner.pointerUp(runner.screenOf(to));
    runner.runFrame();
  }

  // Places the striker at `x` of the side's baseline through the handle and the Shoot button,
  // when the turn uses them.
  void place(float x) {
    if (!gm->StrikerPos->activeInHierarchy()) return;
    const Vec3 h = gm->StrikerPos->position();
    drag(h, {x, h.y, h.z});
    ASSERT_TRUE(gm->ShootButton->activeInHierarchy()) << "no man near the handle";
    const engine::Vec2 px = runner.screenOf(gm->ShootButton->position());
    runner.pointerDown(px);
    runner.runFrame();
    runner.pointerUp(px);
    runner.runFrame();
    ASSERT_TRUE(gm->Striker->activeInHierarchy()) << "the Shoot button showed the striker";
  }

  // Puts man `index` between the striker and the pocket named `pocketName` and shoots it in.
  void pocketMan(size_t index, const std::string& pocketName) {
    const Vec3 S = gm->Striker->position();
    const Vec3 P = scene->findByName(pocketName)->position();
    const Vec3 towardsStriker = engine::normalized(Vec3{S.x - P.x, S.y - P.y, 0});
    engine::SceneObject* man = gm->geetiyan[index];
    const Vec3 at = P + towardsStriker * 1.6f;
    man->setPosition({at.x, at.y, man->position().z});
    runner.runFrame();
    drag(S, S + towardsStriker * 2.0f);  // pull away from the pocket: the shot goes at it
  }

  bool runUntil(const std::function<bool()>& done, double seconds) {
    return runner.runUntil(done, static_cast<int>(seconds * 60));
  }

  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  engine::Scene* scene = nullptr;
  GlobalGameManager* gm = nullptr;
};

TEST_F(TwoPlayerMatch, EachSideShootsFromItsOwnBaselineAndScores) {
  const auto& flags = scenes::gameArt().strikerFlags;
  ASSERT_TRUE(GlobalGameManager::playersTurn);
  EXPECT_EQ(gm->Striker->tag(), "Player");
  EXPECT_EQ(strikerTexture(), flags[4]) << "player 1's flag on player 1's turn";

  // Side 1 pockets a man from its baseline.
  place(-3);
  EXPECT_NEAR(gm->Striker->position().y, PlayerMove::kSide1BaselineY, 1e-3);
  EXPECT_NEAR(gm->Striker->position().x, -3, 0.02f);
  pocketMan(0, "LeftBottom");
  EXPECT_FALSE(playerController::canShoot) << "the shot was fired";
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::WhiteGeeti > 0; }, 3));
  const int sideOne = GlobalGameManager::WhiteGeeti;
  EXPECT_EQ(GlobalGameManager::opponentGoals, 0);

  // The pocketing keeps the turn; a gentle miss then hands it to player 2.
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::playersTurn && playerController::canShoot &&
                                   !GlobalGameManager::goalHappened; }, 8));
  place(3);
  const Vec3 S = gm->Striker->position();
  drag(S, S + Vec3{1, 0, 0});  // a slow shot towards the empty left rail
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::opponentsTurn; }, 14));
  runner.runFrames(2);

  // Player 2's turn: player 2's unit, player 2's flag, side 2's baseline.
  EXPECT_EQ(gm->Striker->tag(), "Player_2");
  EXPECT_EQ(strikerTexture(), flags[7]) << "player 2's flag on player 2's turn";
  ASSERT_TRUE(playerController::canShoot) << "player 2 may shoot";
  place(2);
  EXPECT_NEAR(gm->Striker->position().y, PlayerMove::kSide2BaselineY, 1e-3);
  pocketMan(1, "RightTop");
  EXPECT_FALSE(playerController::canShoot) << "player 2's shot was fired";
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::opponentGoals > 0; }, 3));
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, sideOne) << "player 2's pocket scores for side 2";

  // A "Player_2" shot that pocketed keeps the turn for player 2.
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 8));
  runner.runFrames(2);
  EXPECT_TRUE(GlobalGameManager::opponentsTurn);
  EXPECT_EQ(strikerTexture(), flags[7]);
}

// Bodies at rest are left asleep: once a shot has settled and the next turn is waiting, no
// piece's nor the striker's transform is written, frame after frame, while nothing moves.
TEST_F(TwoPlayerMatch, SettledBoardIsLeftAloneWhileTheNextTurnWaits) {
  place(3);
  const Vec3 S = gm->Striker->position();
  drag(S, S + Vec3{1, 0, 0});  // a slow shot towards the empty left rail
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::opponentsTurn && playerController::canShoot; }, 14));
  runner.runSeconds(1);
  std::vector<engine::SceneObject*> bodies(gm->geetiyan.begin(), gm->geetiyan.end());
  bodies.push_back(gm->Striker);
  std::vector<uint64_t> versions;
  for (engine::SceneObject* o : bodies) versions.push_back(o->transformVersion());
  runner.runSeconds(3);
  for (size_t i = 0; i < bodies.size(); ++i)
    EXPECT_EQ(bodies[i]->transformVersion(), versions[i]) << bodies[i]->name() << " was written while at rest";
}

}  // namespace

namespace {

TEST(SinglePlayerFlags, StrikerWearsThePlayersFlagThenTheComputers) {
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  runtime.prefs().setInt("PlayerFlag", 2);
  runtime.prefs().setInt("OpponentFlag", 15);
  runtime.prefs().setInt("Player2Flag", 9);  // the computer's strength, not its flag
  scenes::registerAllScenes(runtime.scenes());
  ASSERT_TRUE(runtime.scenes().loadNow("Game-c#"));
  auto* gm = runtime.scenes().activeScene()->findWithTag("GameController")->getComponent<GlobalGameManager>();
  const auto& flags = scenes::gameArt().strikerFlags;
  auto texture = [gm] { return gm->Striker->getComponent<engine::Renderer>()->texture; };
  runner.runSeconds(2);
  ASSERT_TRUE(GlobalGameManager::playersTurn);
  gm->OnShootButton();
  runner.runFrame();
  EXPECT_EQ(texture(), flags[2]);
  // A slow miss hands the turn to the computer.
  const Vec3 S = gm->Striker->position();
  runner.pointerDown(runner.screenOf(S));
  runner.runFrame();
  runner.pointerMove(runner.screenOf(S + Vec3{1, 0, 0}));
  runner.runFrame();
  runner.pointerUp(runner.screenOf(S + Vec3{1, 0, 0}));
  runner.runFrame();
  ASSERT_FALSE(playerController::canShoot);
  ASSERT_TRUE(runner.runUntil([] { return GlobalGameManager::opponentsTurn; }, 14 * 60));
  runner.runFrame();
  EXPECT_EQ(texture(), flags[15]) << "the computer's flag on the computer's turn";
  EXPECT_EQ(gm->Striker->tag(), "Player");
  // Back on side 1's next turn, side 1's flag again.
  ASSERT_TRUE(runner.runUntil([] { return GlobalGameManager::playersTurn; }, 40 * 60));
  gm->OnShootButton();
  runner.runFrame();
  EXPECT_EQ(texture(), flags[2]);
}

}  // namespace
