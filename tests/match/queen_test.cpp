// The queen: covered by the next man either side pockets, returned at the shooter's cost.
#include "match/match_fixture.h"

namespace matchtest {
namespace {

using QueenTest = MatchFixture;


class QueenFixture : public MatchFixture {
 protected:
  // The queen drops 1 s after the release, and the 0.1 s that follows lets the pocket react, so
  // QueenGeeti reads 1: pocketed but not yet covered. The wait for goalHappened to clear matters
  // because the covering shot has to belong to the next turn. A failed ASSERT ends this helper,
  // not the test that called it.
  void pocketQueenAndKeepTurn(const std::string& by) {
    shoot(by);
    runSeconds(1.0);
    dropInPocket(piece("Queen"), "RightTop");
    runSeconds(0.1);
    ASSERT_EQ(GlobalGameManager::QueenGeeti, 1);
    ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 7.0));
  }
  // A pocketed queen is hidden, kinematic and without a collider, and later inactive, so a return
  // has to undo each of these. She must also lie within 0.001 of QueenPos, so this holds only
  // until something pushes her off the spot.
  bool queenInPlay() {
    engine::SceneObject& q = piece("Queen");
    return q.activeInHierarchy() && q.getComponent<engine::Renderer>()->shown() &&
           !q.getComponent<engine::RigidBody>()->isKinematic && q.getComponent<engine::Collider>()->enabled() &&
           q.compareTag("ball") && engine::distance(q.position(), gm().QueenPos->position()) < 1e-3f;
  }
};

TEST_F(QueenFixture, NextManCoversTheQueenAndTheTurnIsKept) {
  load();
  pocketQueenAndKeepTurn("Player");
  shoot("Player");
  runSeconds(2.0);
  // The covering man adds his own 5 points to the queen's 25, which gives the 30 below.
  dropInPocket(piece("BlackMan-3"));
  runSeconds(0.1);
  EXPECT_EQ(GlobalGameManager::QueenGeeti, 2);
  EXPECT_EQ(countLog("Queen Coverd"), 1);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 30);
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 7.0));
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_TRUE(GlobalGameManager::playersTurn);
  runSeconds(6.0);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 30);  // a covered queen stays pocketed
}

TEST_F(QueenFixture, UncoveredQueenReturnsAtTheShootersCost) {
  struct Case {
    const char* by;
    // The side that misses pays 25: side 1 drops from 25 to 0, while side 2 goes from 0 to -25 and
    // side 1 keeps its 25.
    int side1After, side2After, roundAfter;
  };
  // The queen is pocketed by side 1; the next shot (by either side) pockets nothing.
  for (const Case c : {Case{"Player", 0, 0, 2}, Case{"Opponent", 25, -25, 1}}) {
    SCOPED_TRACE(c.by);
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    load();
    pocketQueenAndKeepTurn("Player");
    ASSERT_EQ(GlobalGameManager::WhiteGeeti, 25);
    if (std::string(c.by) == "Opponent") giveTurnToSide2();
    shoot(c.by);
    // Just past the 5 s settle time, when a shot that pocketed nothing is resolved.
    runSeconds(5.2);
    EXPECT_TRUE(queenInPlay());
    EXPECT_EQ(GlobalGameManager::QueenGeeti, 0);
    EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 0);
    EXPECT_EQ(GlobalGameManager::WhiteGeeti, c.side1After);
    EXPECT_EQ(GlobalGameManager::opponentGoals, c.side2After);
    EXPECT_EQ(GlobalGameManager::round, c.roundAfter);
    // The queen stays in play from then on, and can be pocketed again.
    runSeconds(9.0);
    EXPECT_TRUE(queenInPlay());
  }
  EXPECT_EQ(countLog("Cpu"), 1);
}

// In two-player mode a miss with the striker tagged "Player_2" leaves the queen state at 1 and the
// scores alone, unlike the "Opponent" miss above.
TEST_F(QueenFixture, ShotByPlayerTwoNeverReturnsTheQueen) {
  runtime.prefs().setInt("GameMode", 1);
  load();
  pocketQueenAndKeepTurn("Player");
  giveTurnToSide2();
  shoot("Player_2");
  runSeconds(5.5);
  EXPECT_EQ(GlobalGameManager::QueenGeeti, 1);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 25);
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_FALSE(queenInPlay());
}

// Covering pays only for the man: side 2 gets 10 for the white one, and side 1 keeps the queen's
// 25.
TEST_F(QueenFixture, SideTwoCoversSideOnesQueen) {
  load();
  pocketQueenAndKeepTurn("Player");
  giveTurnToSide2();
  shoot("Opponent");
  runSeconds(1.0);
  dropInPocket(piece("WhiteMan-8"));
  runSeconds(0.1);
  EXPECT_EQ(GlobalGameManager::QueenGeeti, 2);
  EXPECT_EQ(GlobalGameManager::opponentGoals, 10);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 25);
}

TEST_F(QueenFixture, QueenPocketedAgainAfterItsReturn) {
  load();
  pocketQueenAndKeepTurn("Player");
  shoot("Player");
  runSeconds(5.2);
  ASSERT_TRUE(queenInPlay());
  // The turn passes 12 s after the release (5 s settle, 7 s hand-over); 5.2 s are gone, so about
  // 6.8 s remain of the 8 allowed.
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::opponentsTurn; }, 8.0));
  shoot("Opponent");
  runSeconds(0.5);
  dropInPocket(piece("Queen"));
  runSeconds(0.1);
  EXPECT_EQ(GlobalGameManager::QueenGeeti, 1);
  EXPECT_EQ(GlobalGameManager::opponentGoals, 25);
  // The return took the first drop off the count, so this is 1 and not 2.
  EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 1);
}

TEST_F(QueenFixture, QueenReturnedBeforeHerOwnWaitEndsStaysInPlay) {
  // However the turns fall, a return can come within the 8 s after her drop; the wait of that
  // earlier drop must then leave her on the board.
  load();
  shoot("Player");
  runSeconds(0.5);
  dropInPocket(piece("Queen"), "RightTop");
  runSeconds(2.0);
  ASSERT_FALSE(piece("Queen").getComponent<engine::Renderer>()->shown());
  // Started by hand about 2 s after the drop, so that the 8 s wait is still running when she comes
  // back.
  gm().startTask(gm().CpuQueenRollBack());
  runSeconds(0.1);
  ASSERT_TRUE(queenInPlay());
  runSeconds(9.0);
  EXPECT_TRUE(queenInPlay());
  EXPECT_EQ(GlobalGameManager::QueenGeeti, 0);
}

}  // namespace
}  // namespace matchtest
