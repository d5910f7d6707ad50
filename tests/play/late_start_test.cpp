// A striker control whose start runs late, on side 2's turn, leaves that turn's name alone, so
// side 2's pockets still score for side 2.
#include "match/match_fixture.h"

namespace matchtest {
namespace {

using LateStartTest = MatchFixture;

TEST_F(LateStartTest, StrikerControlStartedOnSideTwosTurnKeepsItsName) {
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

}  // namespace
}  // namespace matchtest
