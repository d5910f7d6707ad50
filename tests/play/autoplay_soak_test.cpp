// Seeded autoplay soak: whole headless matches of "Game-c#", side 1 played through the real
// controls by Autoplay and side 2 by the computer. Every match must end, no piece may ever
// leave the board, no value may turn into a NaN, and each side's final score must be the points
// of the pieces that dropped on its turns less 25 for each of its queen returns.
#include <gtest/gtest.h>

#include <cstdio>

#include "match/global_game_manager.h"
#include "play/autoplay.h"
#include "scenes/scene_registry.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kClockMatches = 6;
constexpr int kOpenMatches = 2;
constexpr int kPlannedMatches = 1;
#else
constexpr int kClockMatches = 50;
constexpr int kOpenMatches = 10;
constexpr int kPlannedMatches = 2;
#endif

void expectSound(const Autoplay::MatchResult& r, int index) {
  SCOPED_TRACE(Autoplay::describe(r, index));
  EXPECT_NE(r.endedBy, "limit") << "the match never ended";
  EXPECT_TRUE(r.piecesStayedOnBoard) << r.firstProblem;
  EXPECT_TRUE(r.allFinite) << r.firstProblem;
  EXPECT_EQ(r.sideOneScore + r.sideTwoScore, r.pointsPocketed - 25 * r.queenReturns);
  // Each side's own: points credited to the wrong side would pass the sum above.
  EXPECT_EQ(r.sideOneScore, r.pointsToSideOne - 25 * r.queenReturnsOfSideOne);
  EXPECT_EQ(r.sideTwoScore, r.pointsToSideTwo - 25 * r.queenReturnsOfSideTwo);
  EXPECT_GT(r.sideOneShots, 0) << "autoplay took its shots through the controls";
}

struct Totals {
  int matches = 0, shots = 0, pieces = 0, byPieces = 0, byClock = 0;
  double seconds = 0;
  void add(const Autoplay::MatchResult& r) {
    ++matches;
    shots += r.shots;
    pieces += r.piecesPocketed;
    seconds += r.gameSeconds;
    byPieces += r.endedBy == "pieces";
    byClock += r.endedBy == "clock";
  }
  void print(const char* what) const {
    std::printf("%s: %d matches, %d by pieces, %d by clock, %.1f shots and %.1f pieces a match, %.0f game s a match\n",
                what, matches, byPieces, byClock, static_cast<double>(shots) / matches,
                static_cast<double>(pieces) / matches, seconds / matches);
  }
};

TEST(AutoplaySoak, ThreeMinuteMatchesAllEndSoundly) {
  Autoplay::Options options;
  options.gameTime = 0;  // 180 s
  options.matchClock = true;
  options.maxGameSeconds = 900;
  const auto results = Autoplay::runMatches(scenes::registerAllScenes, kClockMatches, 1000, options, stdout);
  ASSERT_EQ(results.size(), static_cast<size_t>(kClockMatches));
  Totals totals;
  for (size_t i = 0; i < results.size(); ++i) {
    expectSound(results[i], static_cast<int>(i) + 1);
    totals.add(results[i]);
    EXPECT_LE(results[i].gameSeconds, 180 + 30) << "the match clock ends the match at its next turn";
  }
  totals.print("3-minute matches");
}

TEST(AutoplaySoak, MatchesWithoutAClockEndOnTheirPieces) {
  Autoplay::Options options;
  options.matchClock = false;
  options.maxGameSeconds = 3 * 3600;
  const auto results = Autoplay::runMatches(scenes::registerAllScenes, kOpenMatches, 5000, options, stdout);
  Totals totals;
  for (size_t i = 0; i < results.size(); ++i) {
    expectSound(results[i], static_cast<int>(i) + 1);
    totals.add(results[i]);
    EXPECT_EQ(results[i].endedBy, "pieces");
    EXPECT_EQ(results[i].piecesPocketed - results[i].queenReturns, 19);
  }
  totals.print("matches without a clock");
}

// The planning levels on both sides: the same invariants hold for shots chosen on a copy of the
// board and played by the hand's error, with the striker slid to its planned point.
TEST(AutoplaySoak, PlanningLevelsPlaySoundMatches) {
  Autoplay::Options options;
  options.matchClock = false;
  options.maxGameSeconds = 3 * 3600;
  options.checkEveryFrame = true;
  const OpponentLevel pairs[][2] = {{OpponentLevel::Medium, OpponentLevel::Hard},
                                    {OpponentLevel::Hard, OpponentLevel::Medium}};
  for (const auto& pair : pairs) {
    options.sideOneLevel = pair[0];
    options.sideTwoLevel = pair[1];
    const auto results = Autoplay::runMatches(scenes::registerAllScenes, kPlannedMatches, 7000, options, stdout);
    for (size_t i = 0; i < results.size(); ++i) {
      expectSound(results[i], static_cast<int>(i) + 1);
      EXPECT_EQ(results[i].endedBy, "pieces");
      EXPECT_EQ(results[i].sideOneLevel, pair[0]);
      EXPECT_EQ(results[i].sideTwoLevel, pair[1]);
      // Both sides pot: a planner that never potted, or never got to shoot, would not.
      EXPECT_GT(results[i].piecesToSideOne, 0);
      EXPECT_GT(results[i].piecesToSideTwo, 0);
    }
  }
}

TEST(AutoplaySoak, SameSeedPlaysTheSameMatch) {
  Autoplay::Options options;
  options.maxGameSeconds = 900;
  const auto a = Autoplay::playMatch(scenes::registerAllScenes, 77, options);
  const auto b = Autoplay::playMatch(scenes::registerAllScenes, 77, options);
  EXPECT_EQ(Autoplay::describe(a, 1), Autoplay::describe(b, 1));
  // Hard against Hard: the plans made on worker threads give the same match too.
  options.sideOneLevel = OpponentLevel::Hard;
  options.sideTwoLevel = OpponentLevel::Hard;
  const auto c = Autoplay::playMatch(scenes::registerAllScenes, 78, options);
  const auto d = Autoplay::playMatch(scenes::registerAllScenes, 78, options);
  EXPECT_EQ(Autoplay::describe(c, 1), Autoplay::describe(d, 1));
  EXPECT_EQ(c.piecesToSideOne, d.piecesToSideOne);
  EXPECT_EQ(c.piecesToSideTwo, d.piecesToSideTwo);
  EXPECT_GT(c.piecesPocketed, 0);
}

}  // namespace
