// The striker control: drag back from the striker, arrow and ring, release rules and impulse.
#include "play_fixture.h"

#include "engine/prefs/preference_store.h"

namespace {

using playtest::PlayFixture;
using playtest::shown;

// Adds nothing to PlayFixture; the derived class only gives these cases a suite name of their own.
// GoogleTest builds a new fixture for each test, so every case opens its own scene with load(),
// and SetUp has already put the static turn state back to side 1's turn.
class PlayerControllerTest : public PlayFixture {};

TEST_F(PlayerControllerTest, SetUpFindsTheTaggedObjectsAndHidesArrowAndRing) {
  // load() also runs one frame, so the control has had its chance to find the tagged markers and
  // hide the arrow and ring before the checks below.
  load();
  EXPECT_EQ(controller->helperBegin, begin);
  EXPECT_EQ(controller->helperEnd, end);
  EXPECT_EQ(controller->arrowPlane, arrow);
  EXPECT_EQ(controller->shootCircle, ring);
  EXPECT_FLOAT_EQ(controller->pwr, 0.1f);
  EXPECT_FALSE(shown(arrow));
  EXPECT_FALSE(shown(ring));
  EXPECT_TRUE(playerController::canShoot);
  EXPECT_EQ(GlobalGameManager::whosTurn, "player") << "the striker control names side 1 when the scene starts";
}

TEST_F(PlayerControllerTest, ShortReleaseCancelsAndTheNextDragStillShoots) {
  load();
  // A pull of 0.6 is short enough to cancel, while 0.75, the smallest pull in ImpulseTable,
  // already fires. The limit therefore has to stay between the two for both tests to hold.
  dragStriker(playtest::PlayFixture::kStrikerHome + engine::Vec3{0, -0.6f, 0});
  EXPECT_TRUE(playerController::canShoot);
  EXPECT_FALSE(shown(arrow));
  EXPECT_FALSE(shown(ring));
  EXPECT_EQ(body->velocity().length(), 0.0f);
  EXPECT_EQ(countLog("shoot power: "), 0);

  // The second drag starts without any reset in between, which shows that a cancelled aim leaves
  // nothing behind that blocks the next one.
  dragStriker(striker->position() + engine::Vec3{0, -2, 0});
  EXPECT_FALSE(playerController::canShoot);
  EXPECT_GT(body->velocity().y, 0) << "the shot goes away from the pull";
  EXPECT_EQ(countLog("shoot power: "), 1);
}

TEST_F(PlayerControllerTest, AShotEndsAimingForTheRestOfTheTurn) {
  load();
  dragStriker(striker->position() + engine::Vec3{1, -1, 0});
  ASSERT_FALSE(playerController::canShoot);
  // The shot counter is static and outlives a single test, so it is compared with a value taken
  // here and not with a fixed number.
  const int shots = playerController::shotsFired;
  // Stopping the striker by hand means that any speed seen after the second drag could only come
  // from a second shot.
  body->setVelocity({});
  runner.runFrame();
  dragStriker(striker->position() + engine::Vec3{0, -3, 0});
  EXPECT_EQ(playerController::shotsFired, shots);
  EXPECT_EQ(body->velocity().length(), 0.0f);
  EXPECT_EQ(countLog("shoot power: "), 1);
}

TEST_F(PlayerControllerTest, DragOnTheOtherSidesUnitDoesNothing) {
  load();
  striker->setTag("Player_2");  // side 1 to play: player 2's unit must not aim or shoot
  // The pointer stays down after this drag, so the aim can be checked while it would still be on
  // show; the release follows separately below.
  dragStriker(striker->position() + engine::Vec3{0, -2, 0}, 4, false);
  EXPECT_FALSE(shown(arrow));
  EXPECT_EQ(controller->currentDistance, 0.0f);
  runner.pointerUp(runner.screenOf(striker->position() + engine::Vec3{0, -2, 0}));
  runner.runFrame();
  EXPECT_TRUE(playerController::canShoot);
  EXPECT_EQ(body->velocity().length(), 0.0f);

  // And the same for side 1's unit on side 2's turn.
  striker->setTag("Player");
  // The fixture has no GlobalGameManager to keep the two turn flags opposite, so a test that
  // changes the turn must set both.
  GlobalGameManager::playersTurn = false;
  GlobalGameManager::opponentsTurn = true;
  dragStriker(striker->position() + engine::Vec3{0, -2, 0});
  EXPECT_TRUE(playerController::canShoot);
  EXPECT_EQ(body->velocity().length(), 0.0f);
}

TEST_F(PlayerControllerTest, ReleaseOnTheOtherSidesTurnHidesTheAim) {
  load();
  // The aim begins legally on side 1's own turn and is held, so the arrow is really visible before
  // the turn changes. Without that, the hidden arrow at the end would prove nothing.
  dragStriker(striker->position() + engine::Vec3{0, -2, 0}, 4, false);
  ASSERT_TRUE(shown(arrow));
  GlobalGameManager::playersTurn = false;  // the turn changed under the held pointer
  GlobalGameManager::opponentsTurn = true;
  runner.pointerUp(runner.screenOf(striker->position() + engine::Vec3{0, -2, 0}));
  runner.runFrame();
  EXPECT_FALSE(shown(arrow));
  EXPECT_FALSE(shown(ring));
  EXPECT_TRUE(playerController::canShoot);
}

// One pull length with the values expected from it. The arrow's scale is 1 + k and the ring's is 1
// + 3k, where k is the result of scaleFactorForPull.
struct ScaleCase {
  float pull;
  float pwr;
  float k;
  float arrowScale;
  float ringScale;
};

// PlayFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ArrowAndRingTable : public PlayFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ArrowAndRingTable, ScalesPlacementAndPowerFollowThePull) {
  const ScaleCase c = GetParam();
  load();
  const engine::Vec3 U = striker->position();
  // Since 0.36 + 0.64 = 1, the pointer ends exactly c.pull away from the striker, and each
  // expected position is a plain multiple of 0.6 and 0.8.
  const engine::Vec3 B = U + engine::Vec3{0.6f, -0.8f, 0} * c.pull;  // unit direction (0.6, −0.8)
  dragStriker(B, 4, false);
  // Power is 12 per unit of pull and stops growing at maxDistance, which the fixture sets to 3: a
  // pull of 2 gives 24, and pulls of 3 and 5 both give 36.
  EXPECT_NEAR(controller->pwr, c.pwr, 1e-3);
  EXPECT_NEAR(playerController::scaleFactorForPull(controller->safeDistance), c.k, 1e-4);
  EXPECT_NEAR(arrow->localScale().x, c.arrowScale, 1e-3);
  EXPECT_NEAR(arrow->localScale().y, c.arrowScale, 1e-3);
  EXPECT_NEAR(ring->localScale().x, c.ringScale, 1e-3);
  EXPECT_FLOAT_EQ(arrow->localScale().z, 0.001f);
  EXPECT_TRUE(shown(arrow));
  EXPECT_TRUE(shown(ring));
  // The arrow lies opposite the pointer, at most maxDistance away, at depth −1.5.
  const float arrowReach = std::min(c.pull, 3.0f);
  // With a pull of 5 the arrow stops 3 away, at (−1.8, +2.4) from the striker, while the target
  // marker goes the whole way to (−3, +4).
  const engine::Vec3 a = arrow->position();
  EXPECT_NEAR(a.x, U.x - 0.6f * arrowReach, 2e-3);
  EXPECT_NEAR(a.y, U.y + 0.8f * arrowReach, 2e-3);
  EXPECT_FLOAT_EQ(a.z, -1.5f);
  // The target marker mirrors the pointer at the full distance.
  EXPECT_NEAR(end->position().x, U.x - 0.6f * c.pull, 2e-3);
  EXPECT_NEAR(end->position().y, U.y + 0.8f * c.pull, 2e-3);
  EXPECT_FLOAT_EQ(end->position().z, -0.5f);
  // The ring sits just behind the striker.
  EXPECT_NEAR(ring->position().z, U.z + 0.05f, 1e-5);
  // The stored direction runs from the striker to the pointer, along the pull, so the shot has to
  // negate it.
  EXPECT_NEAR(controller->shootDirectionVector.x, 0.6f, 1e-4);
  EXPECT_NEAR(controller->shootDirectionVector.y, -0.8f, 1e-4);
}

// In the row for pull 2, k is 2.2, so the arrow is 1 + 2.2 = 3.2 and the ring 1 + 3 × 2.2 = 7.6.
// The last two rows differ only in pull and pin the cap.
INSTANTIATE_TEST_SUITE_P(Pulls, ArrowAndRingTable,
                         ::testing::Values(ScaleCase{0.75f, 9, 1.0107f, 2.0107f, 4.0322f},
                                           ScaleCase{1, 12, 1.2869f, 2.2869f, 4.8608f},
                                           ScaleCase{2, 24, 2.2f, 3.2f, 7.6f},
                                           ScaleCase{3, 36, 2.9082f, 3.9082f, 9.7247f},
                                           ScaleCase{5, 36, 2.9082f, 3.9082f, 9.7247f}));

// The heading is that of the reversed pull: pulling by (1, −1) sends the striker along (−1, 1),
// which is 135 degrees.
struct HeadingCase {
  engine::Vec3 pull;  // from the striker to the pointer
  float heading;      // of the arrow, degrees from the board's x axis
};

class ArrowHeading : public PlayFixture, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(ArrowHeading, ArrowPointsWhereTheStrikerWillGo) {
  const HeadingCase c = GetParam();
  load();
  dragStriker(striker->position() + c.pull, 2, false);
  const float roll = std::fmod(arrow->eulerAngles().z + 360.0f, 360.0f);
  // The remainder folds the difference into −180 to 180, so a roll of 359.98 against a heading of
  // 0 counts as 0.02 off and not as almost a full turn.
  const float diff = std::fabs(std::remainder(roll - c.heading, 360.0f));
  EXPECT_LT(diff, 0.05f) << "roll " << roll;
}

INSTANTIATE_TEST_SUITE_P(Pulls, ArrowHeading,
                         ::testing::Values(HeadingCase{{0, -2, 0}, 90}, HeadingCase{{2, 0, 0}, 180},
                                           HeadingCase{{-2, 0, 0}, 0}, HeadingCase{{1, -1, 0}, 135},
                                           HeadingCase{{-1, -1, 0}, 45}, HeadingCase{{0, 2, 0}, 270},
                                           HeadingCase{{1, 1, 0}, 225}));

// The impulse is the capped power times a factor of 7 + 0.02 × the team's shot power. For team 3
// at full pull that is 36 × 7.06 = 254.16, and for team 4 it is 36 × 7.18 = 258.48.
struct PowerCase {
  int team;       // saved team index
  float pull;
  float impulse;  // expected length
};

class ImpulseTable : public PlayFixture, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(ImpulseTable, ImpulseIsPullTimesTwelveTimesTheTeamFactor) {
  const PowerCase c = GetParam();
  load();
  // The team is saved after the scene has opened, so the expected impulse is met only if the
  // control reads the preference later than its own start-up.
  runtime.prefs().setInt("PlayerFlag", c.team);
  const engine::Vec3 U = striker->position();
  dragStriker(U + engine::Vec3{0, -c.pull, 0});
  ASSERT_FALSE(playerController::canShoot);
  // The striker starts at rest and its body has no drag, so mass times velocity gives back the
  // impulse that was applied.
  const engine::Vec3 momentum = body->velocity() * StrikerPhysics::kMass;
  EXPECT_NEAR(momentum.length(), c.impulse, 0.05f);
  EXPECT_NEAR(momentum.x, 0, 1e-3);
  EXPECT_GT(momentum.y, 0);
}

// Team 3 has the weakest shot power (3), team 4 the strongest (9).
INSTANTIATE_TEST_SUITE_P(PowerRange, ImpulseTable,
                         ::testing::Values(PowerCase{3, 0.75f, 63.54f}, PowerCase{4, 0.75f, 64.62f},
                                           PowerCase{3, 3, 254.16f}, PowerCase{4, 3, 258.48f},
                                           PowerCase{4, 4.5f, 258.48f}));

TEST_F(PlayerControllerTest, PlayerTwoShootsWithPlayerTwosTeam) {
  load();
  GlobalGameManager::gameMode = 1;
  GlobalGameManager::playersTurn = false;
  GlobalGameManager::opponentsTurn = true;
  striker->setTag("Player_2");
  runtime.prefs().setInt("PlayerFlag", 4);   // power 9
  runtime.prefs().setInt("Player2Flag", 3);  // power 3
  // A pull of 3.5 is over the cap, so the power is 36. Team 3 then gives 36 × 7.06 = 254.16,
  // whereas reading PlayerFlag by mistake would give 258.48.
  dragStriker(striker->position() + engine::Vec3{0, 3.5f, 0});
  ASSERT_FALSE(playerController::canShoot);
  EXPECT_NEAR((body->velocity() * StrikerPhysics::kMass).length(), 254.16f, 0.05f);
  EXPECT_LT(body->velocity().y, 0) << "player 2 pulls towards its own edge and shoots down the board";
}

TEST_F(PlayerControllerTest, AimFollowsThePointerEveryFrameAndReleaseCommitsWhatWasShown) {
  load();
  const engine::Vec3 U = striker->position();
  runner.pointerDown(runner.screenOf(U));
  runner.runFrame();
  // Successive points change both direction and length, so an aim left over from an earlier frame
  // would miss the tolerance. All of them lie within the cap of 3.
  const std::vector<engine::Vec3> path = {{-1, -1, 0}, {1, -2, 0}, {2, -0.5f, 0}, {0.3f, -2.5f, 0}};
  for (const engine::Vec3& offset : path) {
    const engine::Vec3 target = U + offset;
    runner.pointerMove(runner.screenOf(target));
    runner.runFrame();
    // The aim of this very frame matches this frame's pointer (up to a pixel).
    const engine::Vec3 expected = engine::normalized(engine::Vec3{offset.x, offset.y, begin->position().z - U.z});
    EXPECT_NEAR(controller->shootDirectionVector.x, expected.x, 0.01f);
    EXPECT_NEAR(controller->shootDirectionVector.y, expected.y, 0.01f);
  }
  // These are copied before the release because they are the reference for the shot. The local
  // name hides the shown() helper for the rest of this test.
  const engine::Vec3 shown = controller->shootDirectionVector;
  const float pwr = controller->pwr;
  // The release point lies on nearly the opposite side of the striker from the last aim, so a shot
  // worked out again from it would go the wrong way and fail the checks.
  runner.pointerUp(runner.screenOf(U + engine::Vec3{-3, 3, 0}));  // the pointer jumps on release
  runner.runFrame();
  const engine::Vec3 momentum = body->velocity() * StrikerPhysics::kMass;
  const engine::Vec3 expected = shown * (-pwr * playerController::powerFactor(7));  // team 0: power 7
  EXPECT_NEAR(momentum.x, expected.x, 0.05f);
  EXPECT_NEAR(momentum.y, expected.y, 0.05f);
}

TEST_F(PlayerControllerTest, PointerOnTheStrikerItselfLeavesNoNaN) {
  load();
  const engine::Vec3 U = striker->position();
  // A normal aim comes first so that the arrow, the target marker and the direction hold real
  // values, which the zero-length pull must then leave untouched.
  dragStriker(U + engine::Vec3{1, -1, 0}, 2, false);
  const engine::Vec3 arrowBefore = arrow->position();
  const engine::Vec3 endBefore = end->position();
  const engine::Vec3 dirBefore = controller->shootDirectionVector;
  // The marker exactly on the striker: the follower holds it at the striker's own depth.
  follower->zOffset = U.z;
  // With the pointer on the striker the pull has no length and so no direction; normalising it by
  // division would give NaN, which would spread to every position derived from it.
  runner.pointerMove(runner.screenOf(U));
  runner.runFrame();
  EXPECT_TRUE(playtest::finite(arrow->position()));
  EXPECT_TRUE(playtest::finite(end->position()));
  EXPECT_TRUE(playtest::finite(controller->shootDirectionVector));
  EXPECT_TRUE(playtest::finite(arrow->localScale()));
  EXPECT_EQ(arrow->position(), arrowBefore);
  EXPECT_EQ(end->position(), endBefore);
  EXPECT_EQ(controller->shootDirectionVector, dirBefore);
  runner.pointerUp(runner.screenOf(U));
  runner.runFrame();
  EXPECT_TRUE(playerController::canShoot) << "no shot from a release on the striker";
  EXPECT_TRUE(playtest::finite(striker->position()));
}

TEST_F(PlayerControllerTest, OtherGameModesApplyTheImpulseButStartNoResolution) {
  load();
  // The mode is changed after loading, so the control has to look at it when the shot is made. The
  // impulse is applied as usual, and the missing log line is the sign that nothing further was
  // started.
  GlobalGameManager::gameMode = 2;
  dragStriker(striker->position() + engine::Vec3{0, -2, 0});
  EXPECT_FALSE(playerController::canShoot);
  EXPECT_GT(body->velocity().length(), 0);
  EXPECT_EQ(countLog("Idhr"), 0);
}

TEST_F(PlayerControllerTest, LogsTheScaleOnEveryAimFrameAndThePowerOnTheShot) {
  load();
  // Three steps give pulls of about 0.67, 1.33 and 2, so only the last aim frame logs 2.2. A count
  // of exactly one also shows that the release frame does not log that scale again.
  dragStriker(striker->position() + engine::Vec3{0, -2, 0}, 3);
  EXPECT_EQ(countLog("2.200000  ye x hai"), 1) << "the last aim frame, pull 2";
  EXPECT_GE(countLog(""), 4);
  ASSERT_EQ(countLog("shoot power: "), 1);
}

// A unit's tag, the match state and whether its selection circle should then be visible. A pending
// goal hides the circle even on the unit's own turn.
struct RingCase {
  const char* tag;
  bool playersTurn;
  bool opponentsTurn;
  bool goalHappened;
  bool shown;
};

class TurnIndicator : public PlayFixture, public ::testing::WithParamInterface<RingCase> {};

TEST_P(TurnIndicator, ShownExactlyOnTheUnitsOwnTurn) {
  const RingCase c = GetParam();
  load();
  // Both components on the striker point at the same selection object, so with the companion left
  // running the result could be its doing and not the control's.
  companion->setEnabled(false);  // the match state runs one of the two at a time
  striker->setTag(c.tag);
  GlobalGameManager::playersTurn = c.playersTurn;
  GlobalGameManager::opponentsTurn = c.opponentsTurn;
  GlobalGameManager::goalHappened = c.goalHappened;
  runner.runFrame();
  EXPECT_EQ(shown(selection), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnIndicator,
                         ::testing::Values(RingCase{"Player", true, false, false, true},
                                           RingCase{"Player", true, false, true, false},
                                           RingCase{"Player", false, true, false, false},
                                           RingCase{"Player_2", false, true, false, true},
                                           RingCase{"Player_2", true, false, false, false},
                                           RingCase{"Player_2", false, true, true, false}));

}  // namespace
