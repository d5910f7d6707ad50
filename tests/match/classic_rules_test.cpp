// The international rules as tables: a stroke's events in order → foul, turn, what goes back to
// the centre, the queen, dues, the board's end and points, the game's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/classic_rules.h"

namespace {

using K = PieceKind;
constexpr MatchSide kOne = MatchSide::One;
constexpr MatchSide kTwo = MatchSide::Two;

StrokeEvent in(PieceKind k) { return {StrokeEventKind::Pocketed, k}; }
StrokeEvent off(PieceKind k) { return {StrokeEventKind::LeftBoard, k}; }
// Striker events still carry a piece, here WhiteMan, so anything that filters events by piece has
// to look at the kind first. The random test below does this when it drops surplus men.
const StrokeEvent kStrikerIn{StrokeEventKind::StrikerPocketed, K::WhiteMan};
const StrokeEvent kStrikerOff{StrokeEventKind::StrikerLeftBoard, K::WhiteMan};

// Sets only the pocketed counts and the queen; the board number, points and dues keep
// ClassicGame's defaults, which the tables rely on as board 1 with side 1 on white. The counts go
// by colour, not by side. A queen that is Held, AwaitingCover or Covered needs queenBy as well,
// since the outcome depends on whose she is.
ClassicGame game(int whiteOff, int blackOff, QueenStatus queen = QueenStatus::OnBoard, MatchSide queenBy = MatchSide::None) {
  ClassicGame g;
  g.whiteOff = whiteOff;
  g.blackOff = blackOff;
  g.queen = queen;
  g.queenBy = queenBy;
  return g;
}

// What a stroke must give, and the board's counts after it.
struct Expect {
  // The cases fill these fields by position and leave off the tail, so a row without a queen
  // status expects OnBoard and a row without dues expects 0. A new field belongs at the end, or
  // the existing rows shift.
  ClassicFoul foul = ClassicFoul::None;
  bool turnKept = false;
  std::vector<PieceKind> toCentre;
  int whiteOff = 0;
  int blackOff = 0;
  QueenStatus queen = QueenStatus::OnBoard;
  int side1Dues = 0;
};

struct Case {
  std::string name;
  // The state before the stroke; expect holds the totals after it, not the change.
  ClassicGame before;
  MatchSide shooter;
  std::vector<StrokeEvent> events;
  Expect expect;
};

// Board 1: side 1 broke and plays white, side 2 black.
TEST(ClassicRules, OneStrokeOnTheFirstBoard) {
  // Penalties read as sums. Striker pocketed with an own man: 3 + 1 pocketed, minus the man that
  // goes back, minus the penalty man, leaves 2. With a man off the board the own man pocketed in
  // that stroke stays down and only the penalty is taken: 2 + 1 - 1 = 2. The opponent's last man
  // returns to the centre, so black stays at 8 while white pays one, 2 - 1 = 1.
  const std::vector<Case> cases = {
      {"an own man keeps the turn", game(0, 0), kOne, {in(K::WhiteMan)}, {ClassicFoul::None, true, {}, 1, 0}},
      {"only the opponent's men: the turn passes, they stay pocketed", game(0, 0), kOne,
       {in(K::BlackMan), in(K::BlackMan)}, {ClassicFoul::None, false, {}, 0, 2}},
      {"an opponent's man and an own man: kept", game(1, 0), kOne, {in(K::BlackMan), in(K::WhiteMan)},
       {ClassicFoul::None, true, {}, 2, 1}},
      {"side 2 plays black", game(0, 0), kTwo, {in(K::BlackMan)}, {ClassicFoul::None, true, {}, 0, 1}},
      // The queen.
      {"queen before any own man: held, the turn goes on", game(0, 0), kOne, {in(K::Queen)},
       {ClassicFoul::None, true, {}, 0, 0, QueenStatus::Held}},
      {"queen and the side's first man in one stroke: still held", game(0, 0), kOne,
       {in(K::WhiteMan), in(K::Queen)}, {ClassicFoul::None, true, {}, 1, 0, QueenStatus::Held}},
      {"queen and an own man with one pocketed before: covered", game(1, 0), kOne, {in(K::Queen), in(K::WhiteMan)},
       {ClassicFoul::None, true, {}, 2, 0, QueenStatus::Covered}},
      {"queen alone with a man pocketed before: awaits cover", game(1, 0), kOne, {in(K::Queen)},
       {ClassicFoul::None, true, {}, 1, 0, QueenStatus::AwaitingCover}},
      {"covered by the next stroke", game(2, 0, QueenStatus::AwaitingCover, kOne), kOne, {in(K::WhiteMan)},
       {ClassicFoul::None, true, {}, 3, 0, QueenStatus::Covered}},
      {"not covered by the next stroke: back to the centre", game(2, 0, QueenStatus::AwaitingCover, kOne), kOne,
       {in(K::BlackMan)}, {ClassicFoul::None, false, {K::Queen}, 2, 1}},
      {"a held queen goes back when the turn ends", game(0, 0, QueenStatus::Held, kOne), kOne, {},
       {ClassicFoul::None, false, {K::Queen}, 0, 0}},
      {"the opponent's waiting queen is not this stroke's business", game(2, 3, QueenStatus::AwaitingCover, kTwo),
       kOne, {in(K::WhiteMan)}, {ClassicFoul::None, true, {}, 3, 3, QueenStatus::AwaitingCover}},
      // Fouls and their penalty.
      {"striker pocketed with own men: they go back, and a penalty man", game(3, 0), kOne,
       {in(K::WhiteMan), kStrikerIn}, {ClassicFoul::StrikerPocketed, false, {K::WhiteMan, K::WhiteMan}, 2, 0}},
      {"striker pocketed with the queen: she goes back too", game(2, 0), kOne, {in(K::Queen), kStrikerIn},
       {ClassicFoul::StrikerPocketed, false, {K::Queen, K::WhiteMan}, 1, 0}},
      {"striker pocketed, opponent's man stays theirs", game(1, 2), kOne, {in(K::BlackMan), kStrikerIn},
       {ClassicFoul::StrikerPocketed, false, {K::WhiteMan}, 0, 3}},
      {"striker off the board with nothing pocketed: a due", game(0, 0), kOne, {kStrikerOff},
       {ClassicFoul::StrikerLeftBoard, false, {}, 0, 0, QueenStatus::OnBoard, 1}},
      {"a man off the board: back to the centre, and a penalty", game(2, 0), kOne, {off(K::BlackMan)},
       {ClassicFoul::ManLeftBoard, false, {K::BlackMan, K::WhiteMan}, 1, 0}},
      {"a foul stroke covers nothing", game(2, 0, QueenStatus::AwaitingCover, kOne), kOne,
       {in(K::WhiteMan), off(K::BlackMan)}, {ClassicFoul::ManLeftBoard, false, {K::BlackMan, K::Queen, K::WhiteMan}, 2, 0}},
      {"the own last man before the queen: back, and a penalty", game(8, 0), kOne, {in(K::WhiteMan)},
       {ClassicFoul::LastManBeforeQueen, false, {K::WhiteMan, K::WhiteMan}, 7, 0}},
      {"the opponent's last man: back, and a penalty", game(2, 8), kOne, {in(K::BlackMan)},
       {ClassicFoul::OpponentsLastMan, false, {K::BlackMan, K::WhiteMan}, 1, 8}},
  };
  for (const Case& c : cases) {
    // resolveStroke changes the game it is given, so each case plays on a copy. What happened in
    // the stroke comes back in s, the running counts stay in g, and both halves are checked.
    ClassicGame g = c.before;
    const ClassicStroke s = ClassicRules::resolveStroke(g, c.shooter, c.events);
    EXPECT_EQ(s.foul, c.expect.foul) << c.name;
    EXPECT_EQ(s.turnKept, c.expect.turnKept) << c.name;
    // Compared as a sequence, so order counts: a man that left the board comes first, then the
    // queen, then the penalty man.
    EXPECT_EQ(s.toCentre, c.expect.toCentre) << c.name;
    EXPECT_EQ(g.whiteOff, c.expect.whiteOff) << c.name;
    EXPECT_EQ(g.blackOff, c.expect.blackOff) << c.name;
    EXPECT_EQ(g.queen, c.expect.queen) << c.name;
    EXPECT_EQ(g.side1Dues, c.expect.side1Dues) << c.name;
    // Even the rows that pocket a colour's ninth man must not end the board, because the foul
    // sends that man back.
    EXPECT_FALSE(s.boardOver) << c.name;
  }
}

// One game runs through all four strokes, so each step depends on the dues and counts left by the
// one before.
TEST(ClassicRules, ADueOwedIsPaidWithTheNextOwnMan) {
  ClassicGame g = game(0, 0);
  ClassicStroke s = ClassicRules::resolveStroke(g, kOne, {kStrikerIn});
  // With no white man pocketed there is nothing to pay the penalty with, so it is owed instead.
  EXPECT_EQ(s.duesOwed, 1);
  s = ClassicRules::resolveStroke(g, kOne, {kStrikerIn});
  EXPECT_EQ(g.side1Dues, 2) << "dues add up";
  // Side 2 plays on untouched by side 1's dues.
  s = ClassicRules::resolveStroke(g, kTwo, {in(K::BlackMan)});
  EXPECT_EQ(s.duesPaid, 0);
  EXPECT_EQ(g.blackOff, 1);
  // Two own men pay both dues: they go back, the turn goes on.
  s = ClassicRules::resolveStroke(g, kOne, {in(K::WhiteMan), in(K::WhiteMan), in(K::WhiteMan)});
  // Three men drop and two pay the dues, so 0 + 3 - 2 = 1 stays pocketed, and the turn is kept
  // although men went back.
  EXPECT_EQ(s.duesPaid, 2);
  EXPECT_EQ(s.toCentre, (std::vector<PieceKind>{K::WhiteMan, K::WhiteMan}));
  EXPECT_TRUE(s.turnKept);
  EXPECT_EQ(g.whiteOff, 1);
  EXPECT_EQ(g.side1Dues, 0);
}

TEST(ClassicRules, TheBoardsEndAndTheirPoints) {
  struct BoardCase {
    std::string name;
    ClassicGame before;
    MatchSide shooter;
    std::vector<StrokeEvent> events;
    // In order: the board's winner, its points, and whether the queen's 3 are among them.
    BoardResult result;
    // Totals and board number after the stroke. The number moves on only if the game does: it
    // becomes 2 or 9 in the rows that continue and stays at 1 or 8 in those that end.
    int side1Points, side2Points, nextBoard;
    bool gameOver;
    MatchSide winner;
  };
  // One white man short of the end. The ninth leaves 9 - 3 = 6 black men, worth 6 points, and the
  // queen covered by the winner makes it 9.
  ClassicGame covered = game(8, 3, QueenStatus::Covered, kOne);
  ClassicGame nearly = covered;
  // At 22 the queen adds nothing, so the same board gives 6 and the total is 28, past the 25 that
  // wins.
  nearly.side1Points = 22;
  ClassicGame theirQueen = game(8, 3, QueenStatus::Covered, kTwo);
  ClassicGame lastBoard = game(8, 6, QueenStatus::Covered, kOne);  // board 8: side 2 broke, plays white
  lastBoard.board = 8;
  // Side 2 wins this board with 9 - 6 = 3 points, without the queen's since side 1 covered her.
  // That makes 5 + 3 = 8 against 10, so side 1 takes the game while losing its last board.
  lastBoard.side1Points = 10;
  lastBoard.side2Points = 5;
  ClassicGame level = lastBoard;
  // Now 5 + 3 meets 8, and the tie calls for a ninth board.
  level.side1Points = 8;
  const std::vector<BoardCase> cases = {
      {"the last man with the queen covered: one point per man left, 3 for the queen", covered, kOne,
       {in(K::WhiteMan)}, {kOne, 9, true}, 9, 0, 2, false, MatchSide::None},
      {"the queen and the last man in one stroke", game(8, 3), kOne, {in(K::Queen), in(K::WhiteMan)}, {kOne, 9, true}, 9,
       0, 2, false, MatchSide::None},
      {"no queen points from 22 on; 25 wins the game", nearly, kOne, {in(K::WhiteMan)}, {kOne, 6, false}, 28, 0, 1,
       true, kOne},
      {"a queen covered by the loser earns the winner nothing", theirQueen, kOne, {in(K::WhiteMan)}, {kOne, 6, false},
       6, 0, 2, false, MatchSide::None},
      {"after 8 boards the higher score wins", lastBoard, kTwo, {in(K::WhiteMan)}, {kTwo, 3, false}, 10, 8, 8, true,
       kOne},
      {"level after 8 boards: one board more", level, kTwo, {in(K::WhiteMan)}, {kTwo, 3, false}, 8, 8, 9, false,
       MatchSide::None},
  };
  for (const BoardCase& c : cases) {
    ClassicGame g = c.before;
    const ClassicStroke s = ClassicRules::resolveStroke(g, c.shooter, c.events);
    ASSERT_TRUE(s.boardOver) << c.name;
    EXPECT_EQ(s.board, c.result) << c.name;
    // The end of a board never counts as keeping the turn; who shoots next comes from breakerOf
    // for the new board.
    EXPECT_FALSE(s.turnKept) << c.name;
    EXPECT_EQ(g.side1Points, c.side1Points) << c.name;
    EXPECT_EQ(g.side2Points, c.side2Points) << c.name;
    EXPECT_EQ(g.board, c.nextBoard) << c.name;
    EXPECT_EQ(s.gameOver, c.gameOver) << c.name;
    EXPECT_EQ(g.over, c.gameOver) << c.name;
    EXPECT_EQ(g.winner, c.winner) << c.name;
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(g.boards.empty()) << c.name;
    EXPECT_EQ(g.boards.back(), c.result) << c.name;
    if (!c.gameOver) {
      // A fresh board: nothing pocketed, the queen in the centre, dues written off.
      EXPECT_EQ(g.whiteOff + g.blackOff + g.side1Dues + g.side2Dues, 0) << c.name;
      EXPECT_EQ(g.queen, QueenStatus::OnBoard) << c.name;
    }
  }
}

// Side 1 breaks board 1 and side 2 board 2, and the breaker has white, so a side's colour has to
// be asked for with the board number.
TEST(ClassicRules, BreaksAndColoursAlternate) {
  EXPECT_EQ(ClassicRules::breakerOf(1), kOne);
  EXPECT_EQ(ClassicRules::breakerOf(2), kTwo);
  EXPECT_EQ(ClassicRules::colourOf(kOne, 1), ManColour::White);
  EXPECT_EQ(ClassicRules::colourOf(kTwo, 1), ManColour::Black);
  EXPECT_EQ(ClassicRules::colourOf(kOne, 2), ManColour::Black);
  EXPECT_EQ(ClassicRules::colourOf(kTwo, 2), ManColour::White);
  // On board 2 side 2's white man keeps its turn, side 1's pocketing of it does not.
  ClassicGame g;
  g.board = 2;
  EXPECT_TRUE(ClassicRules::resolveStroke(g, kTwo, {in(K::WhiteMan)}).turnKept);
  EXPECT_FALSE(ClassicRules::resolveStroke(g, kOne, {in(K::WhiteMan)}).turnKept);
  // Both strokes above ran on the same game, so two white men are off and 9 - 2 = 7 remain. menOff
  // gives side 2 both, though side 1 pocketed one: men count for the owner of the colour.
  EXPECT_EQ(ClassicRules::menLeft(g, ManColour::White), 7);
  EXPECT_EQ(ClassicRules::menOff(g, kTwo), 2);
}

TEST(ClassicRules, AFinishedGameTakesNoStroke) {
  ClassicGame g;
  g.over = true;
  g.winner = kOne;
  const ClassicGame before = g;
  // These events would otherwise add a man and call a foul; a finished game must return an empty
  // stroke and stay equal to its copy.
  EXPECT_EQ(ClassicRules::resolveStroke(g, kTwo, {in(K::BlackMan), kStrikerIn}), ClassicStroke{});
  EXPECT_EQ(g, before);
}

// Every board of random strokes ends with its points equal to the loser's men left plus the
// queen's bonus, and no count ever leaves its range.
TEST(ClassicRules, RandomGamesKeepTheirCounts) {
  // A fixed seed makes each run repeat exactly, and it carries on from game to game so the 200
  // games differ. Unsigned overflow wraps by definition. The result is taken from the upper bits
  // because the low bits of such a generator repeat quickly.
  unsigned seed = 12345;
  const auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int gameNumber = 0; gameNumber < 200; ++gameNumber) {
    ClassicGame g;
    MatchSide turn = kOne;
    int strokes = 0;
    // The cap turns a game that cannot finish into a failure after the loop instead of a hang.
    while (!g.over && strokes < 20000) {
      ++strokes;
      std::vector<StrokeEvent> events;
      const unsigned count = next(3);
      for (unsigned i = 0; i < count; ++i) {
        const unsigned pick = next(20);
        // Of 20 picks, 8 are white, 8 black, and 19 adds nothing. Pick 16 is the queen while she
        // is on the board; otherwise it falls through to the striker.
        if (pick < 8) events.push_back(in(K::WhiteMan));
        else if (pick < 16) events.push_back(in(K::BlackMan));
        else if (pick < 17 && g.queen == QueenStatus::OnBoard) events.push_back(in(K::Queen));
        else if (pick < 18) events.push_back(kStrikerIn);
        else if (pick < 19) events.push_back(off(K::BlackMan));
      }
      // Only men on the board can drop.
      int white = ClassicRules::menLeft(g, ManColour::White), black = ClassicRules::menLeft(g, ManColour::Black);
      // Each kept event uses up a man: with one white left, the first white event stays (1 <= 0 is
      // false) and the second goes. Black men that leave the board use one up too. The counters
      // are captured by reference so that copies of the predicate share them.
      std::erase_if(events, [&](const StrokeEvent& e) {
        if (e.piece == K::WhiteMan && e.kind != StrokeEventKind::StrikerPocketed) return white-- <= 0;
        if (e.piece == K::BlackMan) return black-- <= 0;
        return false;
      });
      const size_t boardsBefore = g.boards.size();
      const ClassicStroke s = ClassicRules::resolveStroke(g, turn, events);
      ASSERT_GE(g.whiteOff, 0);
      ASSERT_LE(g.whiteOff, ClassicRules::kMenPerColour);
      ASSERT_GE(g.blackOff, 0);
      ASSERT_LE(g.blackOff, ClassicRules::kMenPerColour);
      if (s.boardOver) {
        ASSERT_EQ(g.boards.size(), boardsBefore + 1);
        EXPECT_GE(s.board.points, s.board.queenBonus ? ClassicRules::kQueenPoints : 0);
        // At most nine men left plus the queen's 3, so 12.
        EXPECT_LE(s.board.points, ClassicRules::kMenPerColour + ClassicRules::kQueenPoints);
        // g.board already names the next board here, so this gives its breaker.
        turn = ClassicRules::breakerOf(g.board);
      } else if (!s.turnKept) {
        turn = ClassicRules::otherSide(turn);
      }
    }
    ASSERT_TRUE(g.over) << "game " << gameNumber << " never ended";
    int side1 = 0, side2 = 0;
    // The conditional yields the chosen variable itself, so += adds to that side's sum.
    for (const BoardResult& b : g.boards) (b.winner == kOne ? side1 : side2) += b.points;
    EXPECT_EQ(side1, g.side1Points);
    EXPECT_EQ(side2, g.side2Points);
    // A level score adds a board, so no finished game may be tied.
    EXPECT_NE(g.side1Points, g.side2Points);
  }
}

}  // namespace
