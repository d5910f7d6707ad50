// The fixed tables: team settings and the striker's home points.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "frontend/teams_manager.h"
#include "match/formation_manager.h"
#include "match/global_game_manager.h"

namespace {

struct TeamCase {
  int team;
  // Seconds. In the shot clock cases of the turn cycle test, the expected clock is 15 plus this
  // value: team 0 gives 20, team 5 gives 25, team 4 gives 18.
  float power, turnTime;
};

class TeamSettingsTest : public ::testing::TestWithParam<TeamCase> {};

TEST_P(TeamSettingsTest, TableRow) {
  // The pair comes back packed in a vector, power in x and turn time in y.
  const engine::Vec2 s = TeamsManager::getTeamSettings(GetParam().team);
  EXPECT_FLOAT_EQ(s.x, GetParam().power);
  EXPECT_FLOAT_EQ(s.y, GetParam().turnTime);
}

// Ids 21, 100, -1 and both int extremes must all yield 3 and 3 instead of failing.
INSTANTIATE_TEST_SUITE_P(
    AllTeamsAndOutside, TeamSettingsTest,
    ::testing::Values(TeamCase{0, 7, 5}, TeamCase{1, 5, 6}, TeamCase{2, 4, 8}, TeamCase{3, 3, 6}, TeamCase{4, 9, 3},
                      TeamCase{5, 3, 10}, TeamCase{6, 5, 7}, TeamCase{7, 4, 9}, TeamCase{8, 8, 3}, TeamCase{9, 5, 6},
                      TeamCase{10, 3, 9}, TeamCase{11, 5, 6}, TeamCase{12, 4, 8}, TeamCase{13, 3, 6},
                      TeamCase{14, 5, 3}, TeamCase{15, 6, 5}, TeamCase{16, 5, 7}, TeamCase{17, 4, 9},
                      TeamCase{18, 4, 3}, TeamCase{19, 6, 4}, TeamCase{20, 3, 7}, TeamCase{21, 3, 3},
                      TeamCase{100, 3, 3}, TeamCase{-1, 3, 3}, TeamCase{INT_MIN, 3, 3}, TeamCase{INT_MAX, 3, 3}));

struct HomeCase {
  const char* turn;
  int formation, unit;
  engine::Vec3 expected;
};

class HomePointTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomePointTest, FixedRows) {
  // The lookup reads this static, so it must be set before the call; it also outlives the test.
  GlobalGameManager::whosTurn = GetParam().turn;
  EXPECT_EQ(FormationManager::getPositionInFormation(GetParam().formation, GetParam().unit), GetParam().expected);
}

constexpr float kZ = -0.18f;
// Indices 0 and 4 are accepted, while -1 and 5 give the zero vector, as does a turn name that
// differs only in case. Opponent 0, 0 is left out because its x varies.
INSTANTIATE_TEST_SUITE_P(
    Table, HomePointTest,
    ::testing::Values(HomeCase{"player", 0, 0, {0, -5.25f, kZ}}, HomeCase{"player", 0, 4, {0, -5.25f, kZ}},
                      HomeCase{"player", 1, 0, {0, 6.7f, kZ}}, HomeCase{"player", 4, 4, {0, 6.7f, kZ}},
                      HomeCase{"opponent", 0, 1, {0, 3.48f, kZ}}, HomeCase{"opponent", 0, 4, {0, 3.48f, kZ}},
                      HomeCase{"opponent", 2, 0, {0, -8.66f, kZ}}, HomeCase{"Player", 0, 0, {0, 0, 0}},
                      HomeCase{"", 0, 0, {0, 0, 0}}, HomeCase{"player", 5, 0, {0, 0, 0}},
                      HomeCase{"player", 0, 5, {0, 0, 0}}, HomeCase{"opponent", -1, 0, {0, 0, 0}},
                      HomeCase{"opponent", 0, -1, {0, 0, 0}}, HomeCase{"player", INT_MAX, INT_MIN, {0, 0, 0}}));

TEST(HomePoint, SideTwoDrawsAFreshPointOfItsBaselineEachCall) {
  GlobalGameManager::whosTurn = "opponent";
  // Collects distinct x values: a point drawn once and reused would leave one entry after 200
  // calls.
  std::set<float> xs;
  for (int i = 0; i < 200; ++i) {
    const engine::Vec3 p = FormationManager::getPositionInFormation(0, 0);
    EXPECT_FLOAT_EQ(p.y, 7.64f);
    EXPECT_FLOAT_EQ(p.z, -0.18f);
    EXPECT_GE(p.x, -4.82f);
    EXPECT_LE(p.x, 4.82f);
    xs.insert(p.x);
  }
  // The margin below 200 tolerates some repeated draws.
  EXPECT_GT(xs.size(), 150u);
}

}  // namespace
