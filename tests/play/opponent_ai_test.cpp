// The computer opponent: its choice of shooter, its straight and offset aim, one shot per turn
// a second after the turn begins, and a strength that depends on the team alone.
#include "play_fixture.h"

#include <algorithm>

#include "engine/prefs/preference_store.h"

namespace {

using engine::Vec3;
using playtest::PlayFixture;

constexpr float kH = 1.08f;  // the striker's size (its local z scale)

struct GapCase {
  float a;       // vertical gap between shooter and target
  float offset;  // expected offset along y
};

class OffsetTable : public ::testing::TestWithParam<GapCase> {};

TEST_P(OffsetTable, OffsetGrowsWithTheVerticalGap) {
  const GapCase c = GetParam();
  EXPECT_NEAR(OpponentAI::aimOffset(c.a, kH), c.offset, 1e-6);
  // The aim shifts towards the shooter's side of the target along y, by that offset.
  const Vec3 S{0, 0, 0};
  const Vec3 C{-6, 0, 0};  // far off the line to the target: the angle test does not apply
  const Vec3 below{3, -c.a, 0};
  const Vec3 dirBelow = OpponentAI::aimDirection(S, below, C, kH);
  EXPECT_NEAR(dirBelow.x, 3, 1e-5);
  EXPECT_NEAR(dirBelow.y, -c.a - c.offset, 1e-5) << "shooter above the target: aim at T − (0, o, 0)";
  const Vec3 above{3, c.a, 0};
  const Vec3 dirAbove = OpponentAI::aimDirection(S, above, C, kH);
  EXPECT_NEAR(dirAbove.y, c.a + c.offset, 1e-5) << "shooter below the target: aim at T + (0, o, 0)";
}

INSTANTIATE_TEST_SUITE_P(Gaps, OffsetTable,
                         ::testing::Values(GapCase{0.25f, 0}, GapCase{0.5f, 0},  // straight
                                           GapCase{0.51f, kH / 2.5f}, GapCase{1, kH / 2.5f},
                                           GapCase{1.01f, kH * 0.5f}, GapCase{2, kH * 0.5f},
                                           GapCase{2.01f, kH / 1.6f}, GapCase{3, kH / 1.6f},
                                           GapCase{3.01f, kH / 1.25f}, GapCase{9, kH / 1.25f}));

TEST(OpponentAim, TargetNearTheLineToTheBasketCentreIsShotStraight) {
  const Vec3 S{0, 7.64f, 0};
  const Vec3 C{0, -8.455f, 0};
  // 9.5° off the line to C: straight at the centre, however big the vertical gap.
  const float rad = 9.5f * engine::kDegToRad;
  const Vec3 T = S + Vec3{std::sin(rad), -std::cos(rad), 0} * 6;
  const Vec3 d = OpponentAI::aimDirection(S, T, C, kH);
  EXPECT_NEAR(d.x, (T - S).x, 1e-5);
  EXPECT_NEAR(d.y, (T - S).y, 1e-5);
  // 10.5° off: the offset applies.
  const float rad2 = 10.5f * engine::kDegToRad;
  const Vec3 T2 = S + Vec3{std::sin(rad2), -std::cos(rad2), 0} * 6;
  const Vec3 d2 = OpponentAI::aimDirection(S, T2, C, kH);
  EXPECT_NEAR(d2.y, (T2 - S).y - kH / 1.25f, 1e-4);
}

TEST(OpponentAim, StrengthDependsOnTheTeamAloneNotOnDistanceOrOffset) {
  for (const Vec3 d : {Vec3{0.1f, 0, 0}, Vec3{3, -4, 0}, Vec3{-20, 15, 0}}) {
    EXPECT_NEAR(OpponentAI::shotImpulse(d, 40, 3).length(), 282.4f, 0.01f);
    EXPECT_NEAR(OpponentAI::shotImpulse(d, 40, 9).length(), 287.2f, 0.01f);
  }
}

class OpponentTest : public PlayFixture {
 protected:
  void loadOpponent(const std::vector<Vec3>& menAt, const std::function<void(engine::Scene&)>& more = {}) {
    load([this, menAt, more](engine::Scene& s) {
      for (const Vec3& p : menAt) addMan(s, p);
      basket = &s.createObject("PlayerBasketCenter");
      basket->setTag("PlayerBasketCenter");
      basket->setPosition({0, -8.455f, -0.5f});
      engine::SceneObject& o = s.createObject("OpponentAI");
      o.setTag("opponentAI");
      opponent = &o.addComponent<OpponentAI>();
      opponent->Striker = striker;
      opponent->availableFlags = {11, 12, 13, 14, 15};
      opponent->neutralFlag = 99;
      if (more) more(s);
    });
  }
  // Runs frames until the computer's shot; false if none came within `seconds`.
  bool runUntilShot(double seconds) {
    const int before = OpponentAI::shotsFired;
    return runner.runUntil([before] { return OpponentAI::shotsFired > before; },
                           static_cast<int>(seconds * 60));
  }
  void beginComputerTurn(Vec3 strikerAt) {
    striker->setPosition(strikerAt);
    body->setVelocity({});
    GlobalGameManager::playersTurn = false;
    GlobalGameManager::opponentsTurn = true;
    playerController::canShoot = false;
    OpponentAI::opponentCanShoot = true;
  }
  engine::SceneObject* basket = nullptr;
  OpponentAI* opponent = nullptr;
};

TEST_F(OpponentTest, NothingHappensOnThePlayersTurn) {
  loadOpponent({{0, 2, -0.5f}});
  ASSERT_TRUE(OpponentAI::opponentCanShoot);
  const int shots = OpponentAI::shotsFired;
  runner.runSeconds(3);
  EXPECT_EQ(OpponentAI::shotsFired, shots);
  EXPECT_TRUE(OpponentAI::opponentCanShoot);
  EXPECT_EQ(body->velocity().length(), 0.0f);
}

TEST_F(OpponentTest, ShootsOnceASecondAfterItsTurnBegins) {
  loadOpponent({{0, 2, -0.18f}});
  runtime.prefs().setInt("Player2Flag", 4);  // power 9
  beginComputerTurn({1, 7.64f, -0.18f});
  const int shots = OpponentAI::shotsFired;
  runner.runFrame();
  EXPECT_FALSE(OpponentAI::opponentCanShoot) << "the turn is taken at once";
  runner.runSeconds(0.9);
  EXPECT_EQ(OpponentAI::shotsFired, shots) << "still thinking";
  EXPECT_EQ(body->velocity().length(), 0.0f);
  ASSERT_TRUE(runUntilShot(0.2));
  EXPECT_EQ(OpponentAI::shotsFired, shots + 1);
  EXPECT_NEAR((body->velocity() * StrikerPhysics::kMass).length(), 287.2f, 0.05f);
  EXPECT_EQ(opponent->bestShooter, striker);
  runner.runSeconds(5);
  EXPECT_EQ(OpponentAI::shotsFired, shots + 1) << "one shot per turn";
  EXPECT_TRUE(opponent->isReadyToShoot) << "the overlay ended with its shot";
  EXPECT_TRUE(opponent->debugLines.empty());

  beginComputerTurn({-2, 7.64f, -0.18f});  // the next computer turn
  runner.runSeconds(1.1);
  EXPECT_EQ(OpponentAI::shotsFired, shots + 2);
}

TEST_F(OpponentTest, AimsStraightAtTheFirstPieceOnTheBoard) {
  // First "ball" in creation order is the target; the gap is small so the shot is straight.
  loadOpponent({{-3, 7.3f, -0.5f}, {4, 0, -0.5f}});
  beginComputerTurn({2, 7.64f, -0.18f});
  runner.runSeconds(1.1);
  const Vec3 v = body->velocity();
  const Vec3 d = Vec3{-3, 7.3f, 0} - Vec3{2, 7.64f, 0};
  EXPECT_NEAR(v.x / v.length(), d.x / d.length(), 1e-3);
  EXPECT_NEAR(v.y / v.length(), d.y / d.length(), 1e-3);
  EXPECT_EQ(opponent->target, men[0]);
}

TEST_F(OpponentTest, StrengthComesFromPlayer2FlagAndTheFlagFromOpponentFlag) {
  runtime.prefs().setInt("OpponentFlag", 2);
  runtime.prefs().setInt("Player2Flag", 3);  // power 3
  loadOpponent({{0, 1, -0.18f}});
  EXPECT_EQ(striker->getComponent<engine::Renderer>()->texture, 13u);
  EXPECT_EQ(striker->name(), "Opponent-Player-1");
  EXPECT_EQ(companion->unitIndex, 1);
  beginComputerTurn({4, 7.64f, -0.18f});
  ASSERT_TRUE(runUntilShot(1.2));
  EXPECT_NEAR((body->velocity() * StrikerPhysics::kMass).length(), 282.4f, 0.05f);
}

TEST_F(OpponentTest, FlagIndexOutsideTheArrayShowsTheNeutralFlag) {
  runtime.prefs().setInt("OpponentFlag", 21);
  loadOpponent({});
  EXPECT_EQ(striker->getComponent<engine::Renderer>()->texture, 99u);
}

TEST_F(OpponentTest, WithNoPieceLeftTheComputerTakesNoShot) {
  loadOpponent({});
  beginComputerTurn({0, 7.64f, -0.18f});
  const int shots = OpponentAI::shotsFired;
  runner.runSeconds(3);
  EXPECT_EQ(OpponentAI::shotsFired, shots);
  EXPECT_EQ(body->velocity().length(), 0.0f);
  EXPECT_EQ(opponent->target, nullptr);
}

TEST_F(OpponentTest, PieceGoneDuringTheWaitMeansNoShot) {
  loadOpponent({{0, 2, -0.5f}});
  beginComputerTurn({0, 7.64f, -0.18f});
  runner.runFrame();
  men[0]->setTag("abc");  // pocketed while the computer thinks
  const int shots = OpponentAI::shotsFired;
  runner.runSeconds(1.5);
  EXPECT_EQ(OpponentAI::shotsFired, shots);
  EXPECT_EQ(body->velocity().length(), 0.0f);
}

class ShooterChoice : public OpponentTest {
 protected:
  engine::SceneObject& unit(engine::Scene& s, const std::string& name, Vec3 at) {
    engine::SceneObject& u = s.createObject(name);
    u.setTag("Player");
    u.setPosition(at);
    units.push_back(&u);
    return u;
  }
  std::vector<engine::SceneObject*> units;
};

TEST_F(ShooterChoice, NearestUnitWellToTheRightOfTheTargetShootsLaterWinsTies) {
  loadOpponent({}, [this](engine::Scene& s) {
    unit(s, "u1", {3, 0, 0});
    unit(s, "u2", {1.5f, 0, 0});  // exactly 1.5 to the right: not a candidate
    unit(s, "u3", {0, 3, 0});     // to the left: not a candidate
    unit(s, "u4", {2, 0, 0});
    unit(s, "u5", {0, 0, 0});
  });
  ASSERT_EQ(OpponentAI::myTeam.size(), 6u) << "the striker and five units";
  const Vec3 T{0, 0, 0};
  EXPECT_EQ(OpponentAI::chooseShooter(OpponentAI::myTeam, striker, T), units[3]);
  // Two candidates at the same distance: the later one in team order.
  std::vector<engine::SceneObject*> team = {units[0], units[2]};
  units[2]->setPosition({3, 0, 0});
  EXPECT_EQ(OpponentAI::chooseShooter(team, striker, T), units[2]);
  std::reverse(team.begin(), team.end());
  EXPECT_EQ(OpponentAI::chooseShooter(team, striker, T), units[0]);
  // Nobody far enough right: the fallback striker.
  EXPECT_EQ(OpponentAI::chooseShooter(OpponentAI::myTeam, striker, Vec3{10, 0, 0}), striker);
}

}  // namespace
