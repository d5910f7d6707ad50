// The placement handle: its range on screen follows the baseline's span through the camera, only
// x changes, and the Shoot button follows the distance to the nearest carrom man.
#include "play_fixture.h"

namespace {

using playtest::PlayFixture;

class PlayerMoveTest : public PlayFixture {
 protected:
  void loadWithMen(const std::vector<engine::Vec3>& at) {
    load([this, at](engine::Scene& s) {
      striker->setActive(false);
      for (const engine::Vec3& p : at) addMan(s, p);
      placement->Geetiyan = men;
    });
    striker->setActive(false);  // hidden while the striker is placed, as in a match
    handle->setActive(true);
    runner.runFrame();
  }
  void dragHandleTo(engine::Vec2 px) {
    runner.pointerDown(runner.screenOf(handle->position()));
    runner.runFrame();
    runner.pointerMove(px);
    runner.runFrame();
    runner.pointerUp(px);
    runner.runFrame();
  }
};

struct ViewportCase {
  int width;
  int height;
};

class HandleRange : public PlayerMoveTest, public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(HandleRange, StopsAtTheBaselineEndsWhateverTheScreen) {
  const ViewportCase c = GetParam();
  loadWithMen({});
  runtime.scenes().activeScene()->camera().setViewport(c.width, c.height);
  const float y = handle->position().y;
  const float z = handle->position().z;

  dragHandleTo({0, 10});  // far beyond the left end, and low on the screen
  EXPECT_NEAR(handle->position().x, PlayerMove::kMinX, 1e-3);
  EXPECT_FLOAT_EQ(handle->position().y, y) << "only x changes";
  EXPECT_FLOAT_EQ(handle->position().z, z);

  dragHandleTo({static_cast<float>(c.width), static_cast<float>(c.height)});
  EXPECT_NEAR(handle->position().x, PlayerMove::kMaxX, 1e-3);
  EXPECT_FLOAT_EQ(handle->position().y, y);

  dragHandleTo(runner.screenOf({2.5f, 3, 0}));
  EXPECT_NEAR(handle->position().x, 2.5f, 0.01f);
  EXPECT_FLOAT_EQ(handle->position().y, y);
}

// The old fixed range of 550 to 920 pixels would leave the handle short of the ends on every
// one of these screens.
INSTANTIATE_TEST_SUITE_P(Screens, HandleRange,
                         ::testing::Values(ViewportCase{1280, 720}, ViewportCase{1920, 1080},
                                           ViewportCase{2400, 1080}, ViewportCase{800, 600}));

struct ButtonCase {
  float manDistance;    // from the handle, along x
  bool afterRelease;    // the release check alone
  bool afterNextFrame;  // once the per-frame check has run
};

class ShootButtonDistances : public PlayerMoveTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ShootButtonDistances, ReleaseShowsBeyond0_8AndEachFrameHidesWithin1_3) {
  const ButtonCase c = GetParam();
  // A far man first and the near one last: the release check goes through all of them.
  loadWithMen({{-9, 8, -0.5f}, {c.manDistance, PlayFixture::kStrikerHome.y, PlayFixture::kStrikerHome.z}});
  shootButton->setActive(!c.afterRelease);
  placement->onPointerUp();
  EXPECT_EQ(shootButton->activeSelf(), c.afterRelease);
  runner.runFrame();
  EXPECT_EQ(shootButton->activeSelf(), c.afterNextFrame);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ShootButtonDistances,
                         ::testing::Values(ButtonCase{0.5f, false, false}, ButtonCase{0.79f, false, false},
                                           ButtonCase{0.8f, true, false}, ButtonCase{1.0f, true, false},
                                           ButtonCase{1.29f, true, false}, ButtonCase{1.3f, true, true},
                                           ButtonCase{3.0f, true, true}));

TEST_F(PlayerMoveTest, ReleaseNextToTheFirstManStopsTheCheck) {
  // Man 0 within 0.8 hides the button and ends the loop; man 1 far away cannot show it again.
  loadWithMen({{0.5f, PlayFixture::kStrikerHome.y, -0.5f}, {-9, 8, -0.5f}});
  shootButton->setActive(true);
  placement->onPointerUp();
  EXPECT_FALSE(shootButton->activeSelf());
}

TEST_F(PlayerMoveTest, PerFrameCheckNeverShowsTheButton) {
  loadWithMen({{-9, 8, -0.5f}});
  shootButton->setActive(false);
  runner.runFrames(3);
  EXPECT_FALSE(shootButton->activeSelf());
}

TEST_F(PlayerMoveTest, SlidingOntoAManHidesTheButtonAndOffItShowsItOnRelease) {
  loadWithMen({{3, PlayFixture::kStrikerHome.y + 0.2f, -0.5f}});
  dragHandleTo(runner.screenOf({3, 0, 0}));
  EXPECT_FALSE(shootButton->activeSelf());
  dragHandleTo(runner.screenOf({-2, 0, 0}));
  EXPECT_TRUE(shootButton->activeSelf());
}

TEST_F(PlayerMoveTest, OnSideTwosTurnInATwoPlayerMatchHandleAndButtonStandOnSideTwosEdge) {
  loadWithMen({});
  const engine::Vec3 buttonHome = shootButton->position();
  GlobalGameManager::gameMode = 1;
  GlobalGameManager::playersTurn = false;
  GlobalGameManager::opponentsTurn = true;
  runner.runFrame();
  EXPECT_FLOAT_EQ(handle->position().y, PlayerMove::kSide2BaselineY);
  EXPECT_FLOAT_EQ(shootButton->position().x, -buttonHome.x);
  EXPECT_FLOAT_EQ(shootButton->position().y, 2 * PlayerMove::kBoardCenterY - buttonHome.y);
  dragHandleTo({0, 0});
  EXPECT_NEAR(handle->position().x, PlayerMove::kMinX, 1e-3);
  EXPECT_FLOAT_EQ(handle->position().y, PlayerMove::kSide2BaselineY);

  GlobalGameManager::playersTurn = true;
  GlobalGameManager::opponentsTurn = false;
  runner.runFrame();
  EXPECT_FLOAT_EQ(handle->position().y, PlayerMove::kSide1BaselineY);
  EXPECT_EQ(shootButton->position(), buttonHome);

  // A scene may give side 2's button a place of its own.
  placement->useSide2ButtonPosition = true;
  placement->side2ButtonPosition = {12, 1, -1};
  GlobalGameManager::playersTurn = false;
  GlobalGameManager::opponentsTurn = true;
  runner.runFrame();
  EXPECT_EQ(shootButton->position(), (engine::Vec3{12, 1, -1}));
}

TEST_F(PlayerMoveTest, AgainstTheComputerTheHandleStaysOnSideOnesBaseline) {
  loadWithMen({});
  GlobalGameManager::playersTurn = false;
  GlobalGameManager::opponentsTurn = true;
  runner.runFrame();
  EXPECT_FLOAT_EQ(handle->position().y, PlayerMove::kSide1BaselineY);
}

TEST_F(PlayerMoveTest, PointerMarkerFollowsThePointerAtItsDepth) {
  loadWithMen({});
  follower->zOffset = -0.5f;
  runner.pointerMove(runner.screenOf({3.25f, -2, 0}));
  runner.runFrame();
  EXPECT_NEAR(begin->position().x, 3.25f, 0.01f);
  EXPECT_NEAR(begin->position().y, -2, 0.01f);
  EXPECT_FLOAT_EQ(begin->position().z, -0.5f);
  EXPECT_NEAR(follower->tmpPosition.x, 3.25f, 0.01f);
}

}  // namespace
