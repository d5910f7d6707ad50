// The five openings: each a full, fair rack that fits the board, each different, formation 0
// the usual rack; and the match scene racks the board in side 1's saved formation.
#include "match/rack_formation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/physics/collider.h"
#include "match/ball_manager.h"
#include "match/board_geometry.h"
#include "match/match_fixture.h"

namespace {

using Spot = RackFormation::Spot;

constexpr float kEps = 1e-4f;
// Board facts the arrangements must respect (world units from the centre spot).
using geometry::kBaselineOffset;
using geometry::kStrikerRadius;
using geometry::kSurfaceHalf;
constexpr float kBaselineFromCentre = kBaselineOffset;  // both baselines

// Whether `spots` holds a man at `at` (within kEps), optionally of colour `white`.
bool holds(const std::vector<Spot>& spots, engine::Vec2 at, int white = -1) {
  return std::any_of(spots.begin(), spots.end(), [&](const Spot& s) {
    return std::fabs(s.offset.x - at.x) < kEps && std::fabs(s.offset.y - at.y) < kEps &&
           (white < 0 || s.white == (white == 1));
  });
}

TEST(RackFormationTest, EveryFormationIsAFullFairRackInsideTheBaselines) {
  for (int f = 0; f < RackFormation::kFormations; ++f) {
    SCOPED_TRACE("formation " + std::to_string(f));
    const std::vector<Spot> men = RackFormation::menOf(f);
    ASSERT_EQ(men.size(), 18u);
    EXPECT_EQ(std::count_if(men.begin(), men.end(), [](const Spot& s) { return s.white; }), 9);
    const float diameter = 2 * geometry::kManRadius;
    for (size_t i = 0; i < men.size(); ++i) {
      const engine::Vec2 p = men[i].offset;
      // Clear of the queen on the spot and of every other man.
      EXPECT_GE(std::hypot(p.x, p.y), diameter) << i;
      for (size_t j = i + 1; j < men.size(); ++j)
        EXPECT_GE(std::hypot(p.x - men[j].offset.x, p.y - men[j].offset.y), diameter) << i << " " << j;
      // On the surface, and nowhere a striker on either baseline could touch.
      EXPECT_LT(std::fabs(p.x) + geometry::kManRadius, kSurfaceHalf) << i;
      EXPECT_LT(std::fabs(p.y) + geometry::kManRadius, kBaselineFromCentre - kStrikerRadius) << i;
      // The same board seen from either baseline and from either side rail: every position has
      // its mirror images, and left and right mirror in colour too.
      EXPECT_TRUE(holds(men, {-p.x, p.y}, men[i].white ? 1 : 0)) << i;
      EXPECT_TRUE(holds(men, {p.x, -p.y})) << i;
    }
    // Neither half of the board holds more than a man more than the other.
    const auto upper = std::count_if(men.begin(), men.end(), [](const Spot& s) { return s.offset.y > kEps; });
    const auto lower = std::count_if(men.begin(), men.end(), [](const Spot& s) { return s.offset.y < -kEps; });
    EXPECT_EQ(upper, lower);
  }
}

TEST(RackFormationTest, EachFormationOpensDifferentlyAndFormationZeroIsTheUsualRack) {
  // The usual rack: six men touching the queen from 30° round in steps of 60°, white first.
  const std::vector<Spot> classic = RackFormation::menOf(0);
  const float gap = 2 * 0.415f + 0.02f;
  for (int k = 0; k < 6; ++k) {
    const float a = engine::kPi / 6 + static_cast<float>(k) * engine::kPi / 3;
    EXPECT_FLOAT_EQ(classic[static_cast<size_t>(k)].offset.x, std::cos(a) * gap) << k;
    EXPECT_FLOAT_EQ(classic[static_cast<size_t>(k)].offset.y, std::sin(a) * gap) << k;
    EXPECT_EQ(classic[static_cast<size_t>(k)].white, k % 2 == 0) << k;
  }
  // What tells the formations apart at a glance.
  struct Mark {
    int formation;
    engine::Vec2 at;
  };
  const Mark marks[] = {{1, {std::cos(engine::kPi / 6) * gap * 1.5f, std::sin(engine::kPi / 6) * gap * 1.5f}},
                        {2, {0, 4 * gap}},     // the arrow's tip towards side 2
                        {3, {4 * gap, gap}},   // the wall's end
                        {4, {0, 2.6f}}};       // the diamond's corner
  for (const Mark& m : marks) EXPECT_TRUE(holds(RackFormation::menOf(m.formation), m.at)) << m.formation;
  // No two formations share their arrangement.
  for (int a = 0; a < RackFormation::kFormations; ++a) {
    for (int b = a + 1; b < RackFormation::kFormations; ++b) {
      const std::vector<Spot> one = RackFormation::menOf(a);
      const std::vector<Spot> other = RackFormation::menOf(b);
      const bool same = std::all_of(one.begin(), one.end(), [&](const Spot& s) { return holds(other, s.offset); });
      EXPECT_FALSE(same) << a << " and " << b;
    }
  }
  // A formation index no screen writes racks the usual way.
  for (int f : {-1, 5, 1000}) {
    const std::vector<Spot> men = RackFormation::menOf(f);
    ASSERT_EQ(men.size(), classic.size());
    for (size_t i = 0; i < men.size(); ++i) EXPECT_FLOAT_EQ(men[i].offset.x, classic[i].offset.x) << f;
  }
}

using RackedMatchTest = matchtest::MatchFixture;

TEST_F(RackedMatchTest, TheMatchRacksTheBoardInSideOnesFormation) {
  constexpr float kCentreY = 1.195f;
  for (int f = 0; f < RackFormation::kFormations; ++f) {
    SCOPED_TRACE("formation " + std::to_string(f));
    runtime.prefs().setInt("PlayerFormation", f);
    // Side 2's choice does not move the pieces: side 1 breaks, side 1 racks.
    runtime.prefs().setInt("Player2Formation", (f + 2) % RackFormation::kFormations);
    runtime.prefs().setInt("OpponentFormation", (f + 3) % RackFormation::kFormations);
    load(false);
    const std::vector<Spot> men = RackFormation::menOf(f);
    const std::vector<engine::SceneObject*>& pieces = gm().geetiyan;
    ASSERT_EQ(pieces.size(), 19u);
    for (size_t i = 0; i < men.size(); ++i) {
      EXPECT_NEAR(pieces[i]->position().x, men[i].offset.x, kEps) << pieces[i]->name();
      EXPECT_NEAR(pieces[i]->position().y, kCentreY + men[i].offset.y, kEps) << pieces[i]->name();
      EXPECT_EQ(pieces[i]->getComponent<BallManager>() != nullptr, men[i].white) << pieces[i]->name();
    }
    EXPECT_NEAR(gm().Queen->position().y, kCentreY, kEps);
  }
}

}  // namespace
