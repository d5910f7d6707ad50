// The aim guide: its first contact on small boards of known answers, and on the real match
// scene against where the striker really first touches, over seeded boards and shots played
// through the real controls, with the striker left spinning, on side 1 and on side 2 of a
// two-player match; hidden by the profile and outside a pull.
#include "play/aim_guide.h"

#include <cmath>
#include <random>

#include "profile/profile_keys.h"
#include "match/match_fixture.h"
#include "play/board_copy.h"
#include "play/player_move.h"

namespace matchtest {
namespace {

using engine::Vec2;

BoardCopy::Piece pieceAt(float x, float y) {
  BoardCopy::Piece p;
  p.position = {x, y};
  return p;
}

// A square of rails round the board's playing surface, as the match scene has.
BoardCopy railedBoard() {
  BoardCopy b;
  b.rails = {{{0, 10.15f}, {10.65f, 0.5f}},
             {{0, -10.15f}, {10.65f, 0.5f}},
             {{10.15f, 0}, {0.5f, 10.65f}},
             {{-10.15f, 0}, {0.5f, 10.65f}}};
  return b;
}

TEST(AimGuideContact, FirstPieceOrRailOnSmallBoards) {
  const float reach = 0.54f + 0.415f;  // striker and man radii
  struct Case {
    const char* what;
    std::vector<Vec2> pieces;
    Vec2 heading;
    int piece;  // expected first piece, -1 a rail
    Vec2 at;    // expected striker centre at the touch
  };
  const float glance = std::sqrt(reach * reach - 0.9f * 0.9f);
  const Case cases[] = {
      {"head on", {{0, 5}}, {0, 1}, 0, {0, 5 - reach}},
      {"the nearer of two in line", {{0, 7}, {0, 4}}, {0, 1}, 1, {0, 4 - reach}},
      {"a thin edge", {{0.9f, 5}}, {0, 1}, 0, {0, 5 - glance}},
      {"just past a piece: the rail", {{0.96f, 5}}, {0, 1}, -1, {0, 9.65f - 0.54f}},
      {"a piece behind: the rail ahead", {{0, -3}}, {0, 1}, -1, {0, 9.65f - 0.54f}},
      {"at a slant: the top rail", {}, {0.6f, 0.8f}, -1, {9.11f * 0.6f / 0.8f, 9.11f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardCopy b = railedBoard();
    for (Vec2 p : c.pieces) b.pieces.push_back(pieceAt(p.x, p.y));
    const AimGuide::Contact k = AimGuide::firstContact(b, {0, 0}, c.heading);
    ASSERT_TRUE(k.found);
    EXPECT_EQ(k.piece, c.piece);
    EXPECT_NEAR(k.strikerAt.x, c.at.x, 1e-3);
    EXPECT_NEAR(k.strikerAt.y, c.at.y, 1e-3);
    if (k.piece >= 0) {
      // The piece sets off along the line of centres, away from the striker.
      const Vec2 centre = b.pieces[static_cast<size_t>(k.piece)].position;
      EXPECT_NEAR(k.pieceHeading.x, (centre.x - k.strikerAt.x) / reach, 1e-3);
      EXPECT_NEAR(k.pieceHeading.y, (centre.y - k.strikerAt.y) / reach, 1e-3);
    }
  }
  // Nothing ahead at all.
  BoardCopy empty;
  empty.pieces.push_back(pieceAt(0, -4));
  EXPECT_FALSE(AimGuide::firstContact(empty, {0, 0}, {0, 1}).found);
}

// Records what the striker first touches after a release, and where it was and how it moved in
// the frame before (the touch lies on that frame's straight way).
class FirstTouch final : public engine::Component {
 public:
  engine::SceneObject* touched = nullptr;
  engine::Vec3 before, velocityBefore;
  bool armed = false;
  void lateUpdate() override {
    if (touched != nullptr) return;
    before = object().position();
    if (auto* body = object().getComponent<engine::RigidBody>()) velocityBefore = body->velocity();
  }
  void onCollisionEnter(const engine::Collision& c) override {
    if (armed && touched == nullptr) touched = c.other;
  }
};

class AimGuideTest : public MatchFixture {
 protected:
  AimGuide& guide() { return *findAny("AimGuide")->getComponent<AimGuide>(); }

  // Scatters the 19 pieces over the board, clear of each other and of both baselines.
  void scatter(std::mt19937& rng) {
    std::uniform_real_distribution<float> xs(-8.8f, 8.8f), ys(-3.9f, 6.3f);
    std::vector<engine::Vec3> placed;
    for (engine::SceneObject* p : gm().geetiyan) {
      engine::Vec3 at;
      for (int k = 0; k < 200; ++k) {
        at = {xs(rng), ys(rng), -0.5f};
        bool clear = true;
        for (const engine::Vec3& q : placed) clear = clear && engine::distance(at, q) > 1.0f;
        if (clear) break;
      }
      placed.push_back(at);
      p->setPosition(at);
      p->getComponent<engine::RigidBody>()->setVelocity({0, 0, 0});
    }
    runner.runFrame();
  }

  // The real touch point on the frame's way: for a piece, where the striker's centre comes
  // within the two radii of the piece's resting centre; for a rail, the guide's own reckoning
  // from that frame's position and heading against the rails alone.
  Vec2 realTouch(const FirstTouch& t, const engine::Vec3& pieceCentre, bool piece) {
    const engine::Vec3 v = t.velocityBefore;
    const float speed = std::hypot(v.x, v.y);
    const Vec2 h{v.x / speed, v.y / speed};
    const Vec2 from = t.before.xy();
    if (!piece) {
      BoardCopy rails = BoardCopy::fromScene(scene());
      rails.pieces.clear();
      return AimGuide::firstContact(rails, from, h).strikerAt;
    }
    BoardCopy one;
    one.pieces.push_back(pieceAt(pieceCentre.x, pieceCentre.y));
    return AimGuide::firstContact(one, from, h).strikerAt;
  }

  // One seeded shot through the real controls by the side whose turn it is, the striker left
  // spinning from `spin`: the guide's contact against the real first touch.
  void checkShot(std::mt19937& rng, float baselineY) {
    std::uniform_real_distribution<float> xs(PlayerMove::kMinX, PlayerMove::kMaxX), unit(0, 1);
    scatter(rng);
    float x = 0;
    for (int k = 0; k < 100; ++k) {
      x = xs(rng);
      bool clear = true;
      for (engine::SceneObject* p : gm().geetiyan)
        clear = clear && engine::distance(p->position(), engine::Vec3{x, baselineY, -0.5f}) > 1.4f;
      if (clear) break;
    }
    engine::Vec3 handle = gm().StrikerPos->position();
    gm().StrikerPos->setPosition({x, handle.y, handle.z});
    gm().OnShootButton();
    // Left turned and spinning by whatever came before.
    striker().setEulerAngles({0, 0, 360 * unit(rng)});
    striker().getComponent<engine::RigidBody>()->setAngularVelocity(2000 * (unit(rng) - 0.5f));
    runner.runFrame();
    striker().getComponent<engine::RigidBody>()->setAngularVelocity(0);

    const float forward = baselineY < 0 ? 1.0f : -1.0f;
    const float a = engine::kPi * (0.1f + 0.8f * unit(rng));
    const float pullLength = 1.0f + 2.0f * unit(rng);
    const engine::Vec3 u = striker().position();
    const engine::Vec3 pull{-std::cos(a) * pullLength, -forward * std::sin(a) * pullLength, 0};
    runner.pointerDown(runner.screenOf(u));
    runner.runFrame();
    runner.pointerMove(runner.screenOf(u + pull * 0.5f));
    runner.runFrame();
    runner.pointerMove(runner.screenOf(u + pull));
    runner.runFrame();
    ASSERT_TRUE(guide().showing());
    const AimGuide::Contact shown = guide().shownContact();
    ASSERT_TRUE(shown.found);
    // The dots run from the striker towards the contact.
    const engine::SceneObject* firstDot = guide().strikerDots.front();
    ASSERT_TRUE(firstDot->getComponent<engine::Renderer>()->shown());
    const engine::Vec3 toDot = firstDot->position() - u;
    EXPECT_GT(toDot.x * (shown.strikerAt.x - u.x) + toDot.y * (shown.strikerAt.y - u.y), 0);
    engine::Vec3 pieceCentre;
    engine::SceneObject* expected = nullptr;
    if (shown.piece >= 0) {
      // The guide's pieces are those in play, in the match state's order.
      int index = -1;
      for (engine::SceneObject* p : gm().geetiyan)
        if (p->getComponent<engine::Collider>()->enabled() && ++index == shown.piece) expected = p;
      ASSERT_NE(expected, nullptr);
      pieceCentre = expected->position();
      EXPECT_TRUE(guide().pieceDots.front()->getComponent<engine::Renderer>()->shown());
    }
    FirstTouch& touch = striker().addComponent<FirstTouch>();
    touch.armed = true;
    runner.pointerUp(runner.screenOf(u + pull));
    runner.runFrame();
    EXPECT_FALSE(guide().showing()) << "the guide goes with the release";
    runSeconds(1.5);
    ASSERT_NE(touch.touched, nullptr);
    if (expected != nullptr) {
      EXPECT_EQ(touch.touched, expected) << "the first piece touched is the guide's";
    } else {
      EXPECT_EQ(touch.touched->tag(), "gatePost") << "a rail first, as the guide shows";
    }
    const Vec2 real = realTouch(touch, pieceCentre, expected != nullptr);
    EXPECT_LT(std::hypot(real.x - shown.strikerAt.x, real.y - shown.strikerAt.y), 0.415f);
  }
};

TEST_F(AimGuideTest, FirstContactIsWhereTheStrikerFirstTouchesOnSideOne) {
  std::mt19937 rng(22);
  for (int shot = 0; shot < 16; ++shot) {
    SCOPED_TRACE(shot);
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    load();
    checkShot(rng, PlayerMove::kSide1BaselineY);
  }
}

TEST_F(AimGuideTest, FirstContactIsWhereTheStrikerFirstTouchesOnSideTwoOfATwoPlayerMatch) {
  runtime.prefs().setInt(profile::kGameMode, 1);
  std::mt19937 rng(23);
  for (int shot = 0; shot < 16; ++shot) {
    SCOPED_TRACE(shot);
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    load();
    giveTurnToSide2();
    runner.runFrame();
    ASSERT_TRUE(GlobalGameManager::opponentsTurn);
    ASSERT_EQ(striker().tag(), "Player_2");
    checkShot(rng, PlayerMove::kSide2BaselineY);
  }
}

TEST_F(AimGuideTest, HiddenByTheProfileAndOutsideAPull) {
  struct Case {
    int saved;  // -99: no key
    bool shows;
  };
  for (const Case c : {Case{-99, true}, Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.saved);
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    if (c.saved != -99) runtime.prefs().setInt(profile::kHideAimGuide, c.saved);
    load();
    gm().OnShootButton();
    runner.runFrame();
    EXPECT_FALSE(guide().showing()) << "no pull yet";
    const engine::Vec3 u = striker().position();
    runner.pointerDown(runner.screenOf(u));
    runner.runFrame();
    runner.pointerMove(runner.screenOf(u + engine::Vec3{0, -2, 0}));
    runner.runFrame();
    EXPECT_EQ(guide().showing(), c.shows);
    int dots = 0;
    for (engine::SceneObject* d : guide().strikerDots) dots += d->getComponent<engine::Renderer>()->shown() ? 1 : 0;
    EXPECT_EQ(dots > 0, c.shows);
    // Back onto the striker and let go: the pull is cancelled and the guide goes.
    runner.pointerMove(runner.screenOf(u));
    runner.runFrame();
    runner.pointerUp(runner.screenOf(u));
    runner.runFrame();
    EXPECT_FALSE(guide().showing());
    runtime.prefs().setInt(profile::kHideAimGuide, 0);
  }
}

}  // namespace
}  // namespace matchtest
