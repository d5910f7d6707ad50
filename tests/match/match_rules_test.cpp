// The Points rules as tables: a shot's pocketings in order → credits, the queen, the next round,
// queen returns, the end of the match and its result with the records it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/match_rules.h"
#include "match/piece_points.h"

namespace {

// Checks the Points rules by themselves, with no scene or frames: rows of input go to one
// MatchRules object and its answers are compared whole. A MatchTally holds side 1's points, side
// 2's points, the pieces pocketed and the queen's state, and the tables fill it in that order.
// creditPocketing() and returnQueen() change the tally they are given, while settleShot(),
// boardCleared() and result() are tested for their answers. The last tests cover the planner's
// stroke values and the mapping from the game's strings to turns and shooters.
const MatchRules& points() { return MatchRules::of(RuleSet::Points); }

using K = PieceKind;
// None has two uses in the tables: a pocketing that credits nobody, and a shot after which no
// queen goes back.
constexpr MatchSide kNone = MatchSide::None;
constexpr MatchSide kOne = MatchSide::One;
constexpr MatchSide kTwo = MatchSide::Two;

struct PocketingCase {
  std::string name;
  MatchTally before;
  std::vector<PieceKind> dropped;  // in order, all under the same turn name
  TurnName turn;
  // Read by the index of the drop, so a list shorter than the drops would be read past its end.
  std::vector<MatchSide> creditedTo;  // one per drop
  MatchTally after;
};

TEST(PointsRules, WhatEachPocketingCredits) {
  const std::vector<PocketingCase> cases = {
      {"a white man to side 1", {}, {K::WhiteMan}, TurnName::Side1, {kOne}, {10, 0, 1, 0}},
      {"a black man to side 2", {}, {K::BlackMan}, TurnName::Side2, {kTwo}, {0, 5, 1, 0}},
      {"the queen waits for cover", {}, {K::Queen}, TurnName::Side1, {kOne}, {25, 0, 1, kQueenPocketed}},
      {"queen then own man in one shot: covered", {}, {K::Queen, K::BlackMan}, TurnName::Side1, {kOne, kOne},
       {30, 0, 2, kQueenCovered}},
      {"man then queen in one shot: the queen still waits", {}, {K::WhiteMan, K::Queen}, TurnName::Side2,
       {kTwo, kTwo}, {0, 35, 2, kQueenPocketed}},
      {"either side's man covers a waiting queen", {25, 0, 1, kQueenPocketed}, {K::WhiteMan}, TurnName::Side2,
       {kTwo}, {25, 10, 2, kQueenCovered}},
      {"a covered queen stays covered", {35, 0, 2, kQueenCovered}, {K::BlackMan}, TurnName::Side1, {kOne},
       {40, 0, 3, kQueenCovered}},
      // Before the first turn is named: a white man credits nobody, the others go to side 2; the
      // piece is off the board either way and a waiting queen is covered all the same.
      {"unnamed turn: white man credits nobody", {25, 0, 1, kQueenPocketed}, {K::WhiteMan}, TurnName::Other,
       {kNone}, {25, 0, 2, kQueenCovered}},
      {"unnamed turn: black man and queen to side 2", {}, {K::BlackMan, K::Queen}, TurnName::Other, {kTwo, kTwo},
       {0, 30, 2, kQueenPocketed}},
  };
  for (const PocketingCase& c : cases) {
    MatchTally tally = c.before;
    // One tally runs through all the drops, so their order counts: queen then black man gives 25,
    // then 30 and covered; white man then queen gives 10, then 35 with the queen still waiting.
    for (size_t i = 0; i < c.dropped.size(); ++i) {
      const PocketingCredit credit = points().creditPocketing(tally, c.dropped[i], c.turn);
      EXPECT_EQ(credit.side, c.creditedTo[i]) << c.name << ", drop " << i;
      // A drop that credits nobody must report 0 points although it counts as a piece: in the
      // unnamed-turn row the count goes from 1 to 2 while the score stays 25 to 0.
      EXPECT_EQ(credit.points, credit.side == kNone ? 0 : points().pointsOf(c.dropped[i])) << c.name;
      EXPECT_EQ(credit.queenPocketed, c.dropped[i] == K::Queen) << c.name;
    }
    EXPECT_EQ(tally, c.after) << c.name;
  }
}

TEST(PointsRules, PiecesAreWorthTheirPoints) {
  EXPECT_EQ(points().pointsOf(K::WhiteMan), kWhiteManPoints);
  EXPECT_EQ(points().pointsOf(K::BlackMan), kBlackManPoints);
  EXPECT_EQ(points().pointsOf(K::Queen), kQueenPoints);
  // The literals pin the constants themselves; the comparisons above would still pass if a
  // constant and pointsOf() changed together.
  EXPECT_EQ(kWhiteManPoints, 10);
  EXPECT_EQ(kBlackManPoints, 5);
  EXPECT_EQ(kQueenPoints, 25);
}

TEST(PointsRules, TheNextTurnAndTheQueenAfterAShot) {
  struct Case {
    std::string name;
    Shooter shooter;
    bool pocketed;
    // Only a waiting queen can be sent back; on the board or covered, she leaves the verdict's
    // side at None.
    int queenState;
    int round;
    // The next round, then the side whose queen goes back. Side 1 plays in round 1 and its
    // opponent in round 2, so a miss by side 1 with the queen waiting gives round 2 and side One.
    ShotVerdict verdict;
  };
  const std::vector<Case> cases = {
      {"side 1 pockets: plays again", Shooter::Side1, true, kQueenOnBoard, 1, {1, kNone}},
      {"side 1 misses: side 2", Shooter::Side1, false, kQueenOnBoard, 1, {2, kNone}},
      {"side 1 misses with its queen waiting: she goes back", Shooter::Side1, false, kQueenPocketed, 1, {2, kOne}},
      {"side 1 misses, queen covered: stays", Shooter::Side1, false, kQueenCovered, 1, {2, kNone}},
      {"computer pockets: plays again", Shooter::Computer, true, kQueenPocketed, 2, {2, kNone}},
      {"computer misses with the queen waiting", Shooter::Computer, false, kQueenPocketed, 2, {1, kTwo}},
      {"player 2 pockets", Shooter::Player2, true, kQueenOnBoard, 2, {2, kNone}},
      // Player 2's waiting queen is not sent back (as the game has always played it).
      {"player 2 misses with the queen waiting", Shooter::Player2, false, kQueenPocketed, 2, {1, kNone}},
      {"an unknown unit leaves the round", Shooter::Unknown, false, kQueenPocketed, 2, {2, kNone}},
  };
  for (const Case& c : cases) {
    MatchTally tally;
    tally.queenState = c.queenState;
    EXPECT_EQ(points().settleShot(tally, c.shooter, c.pocketed, c.round), c.verdict) << c.name;
  }
}

// The queen's 25 points come off the named side alone and the piece count drops by one, since she
// is on the board again: 40 becomes 15 with 5 pieces down to 4, and 30 becomes 5 with 2 down to 1.
TEST(PointsRules, AReturnedQueenTakesHerPointsFromHerSide) {
  MatchTally one{40, 15, 5, kQueenPocketed};
  points().returnQueen(one, kOne);
  EXPECT_EQ(one, (MatchTally{15, 15, 4, kQueenOnBoard}));
  MatchTally two{0, 30, 2, kQueenPocketed};
  points().returnQueen(two, kTwo);
  EXPECT_EQ(two, (MatchTally{0, 5, 1, kQueenOnBoard}));
}

TEST(PointsRules, TheMatchEndsWithTheLastPiece) {
  // The limit must be passed, not just met: with 18 given, 18 pieces play on and the 19th ends the
  // match.
  EXPECT_FALSE(points().boardCleared({0, 0, 18, 0}, 18));
  EXPECT_TRUE(points().boardCleared({0, 0, 19, 0}, 18));
  // A queen returned after the 18th drop keeps the match going.
  MatchTally t{0, 0, 19, kQueenPocketed};
  points().returnQueen(t, kOne);
  EXPECT_FALSE(points().boardCleared(t, 18));
}

TEST(PointsRules, ResultsAndTheirRecords) {
  struct Case {
    std::string name;
    MatchTally tally;
    int gameMode;
    bool tournament;
    // Winner, result picture, wins and coins to add, whether a tournament result is recorded, and
    // that result. The last is 1 for a win outside a tournament too, so it means something only
    // when the flag before it is true.
    MatchResult result;
  };
  const std::vector<Case> cases = {
      {"a win against the computer", {40, 25, 19, 2}, 0, false, {MatchWinner::Side1, 0, 1, kWinCoins, false, 1}},
      {"a tournament win", {40, 25, 19, 2}, 0, true, {MatchWinner::Side1, 0, 1, kWinCoins, true, 1}},
      {"a loss", {10, 25, 19, 2}, 0, false, {MatchWinner::Side2, 1, 0, 0, false, 0}},
      {"a tournament loss is recorded", {10, 25, 19, 2}, 0, true, {MatchWinner::Side2, 1, 0, 0, true, 0}},
      {"a draw", {20, 20, 19, 2}, 0, true, {MatchWinner::Draw, 4, 0, 0, true, 0}},
      {"negative scores compare as numbers", {-25, -5, 3, 0}, 0, false, {MatchWinner::Side2, 1, 0, 0, false, 0}},
      {"two players: player 1", {40, 25, 19, 2}, 1, false, {MatchWinner::Side1, 2, 0, 0, false, 0}},
      {"two players: player 2", {5, 25, 19, 2}, 1, false, {MatchWinner::Side2, 3, 0, 0, false, 0}},
      {"two players: a draw", {0, 0, 0, 0}, 1, false, {MatchWinner::Draw, 4, 0, 0, false, 0}},
  };
  // The scores alone pick the winner: rows with 3 or 0 pieces pocketed still get a result. In the
  // negative row -25 loses to -5; comparing sizes without the sign would choose side 1.
  for (const Case& c : cases) EXPECT_EQ(points().result(c.tally, c.gameMode, c.tournament), c.result) << c.name;
}

TEST(PointsRules, WhatAStrokeIsWorthToThePlanner) {
  struct Case {
    std::string name;
    int queenState;
    std::vector<PieceKind> pocketed;
    // Points of the men, whether the queen falls, whether she gets covered, and whether anything
    // falls. Her own 25 points are left out of the first number: queen then white man is worth 10,
    // not 35.
    StrokeValue value;
  };
  const std::vector<Case> cases = {
      {"nothing", kQueenOnBoard, {}, {0, false, false, false}},
      {"two men", kQueenOnBoard, {K::WhiteMan, K::BlackMan}, {15, false, false, true}},
      {"the queen alone", kQueenOnBoard, {K::Queen}, {0, true, false, true}},
      {"queen and a man after her", kQueenOnBoard, {K::Queen, K::WhiteMan}, {10, true, true, true}},
      {"a man before the queen does not cover her", kQueenOnBoard, {K::BlackMan, K::Queen}, {5, true, false, true}},
      {"a man covers the waiting queen", kQueenPocketed, {K::BlackMan}, {5, false, true, true}},
      {"a covered queen is nothing new", kQueenCovered, {K::WhiteMan}, {10, false, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(points().valueOfStroke(c.queenState, c.pocketed), c.value) << c.name;
}

// Turn names and shooter tags differ in case: "player" is a turn but an unknown shooter, "Player"
// a shooter but no named turn. Ignoring case in either lookup would break this.
TEST(PointsRules, NamesFromTheGame) {
  EXPECT_EQ(turnNameOf("player"), TurnName::Side1);
  EXPECT_EQ(turnNameOf("opponent"), TurnName::Side2);
  EXPECT_EQ(turnNameOf("Player"), TurnName::Other) << "the name before the first turn";
  EXPECT_EQ(turnNameOf(""), TurnName::Other);
  EXPECT_EQ(shooterOf("Player"), Shooter::Side1);
  EXPECT_EQ(shooterOf("Player_2"), Shooter::Player2);
  EXPECT_EQ(shooterOf("Opponent"), Shooter::Computer);
  EXPECT_EQ(shooterOf("player"), Shooter::Unknown) << "tags are exact";
}

}  // namespace
