// MatchFigures: what each side pocketed in the match under way and the points it ended with, for
// the result screen. The referee clears it when a match is set up and takes the final points as
// the match ends (before it clears its own counters); the pieces credit what they drop.
#pragma once

#include <array>

// The men one side pocketed.
struct PocketedMen {
  int whites = 0;
  int blacks = 0;
};

class MatchFigures {
 public:
  using Side = PocketedMen;
  // Index 0 is side 1, index 1 side 2.
  static inline thread_local std::array<Side, 2> sides{};
  // The side (1 or 2) that pocketed the queen last, 0 none. She is that side's while she is off
  // the board (the referee's queen state is not 0); a returned queen is nobody's.
  static inline thread_local int queenSide = 0;
  // The points each side ended with; valid once `finished`.
  static inline thread_local std::array<int, 2> finalPoints{};
  static inline thread_local bool finished = false;

  static void reset() {
    sides = {};
    queenSide = 0;
    finalPoints = {};
    finished = false;
  }
  // A piece pocketed by `side` (1 or 2; anything else is ignored).
  static void credit(int side, bool white, bool isQueen) {
    if (side != 1 && side != 2) return;
    if (isQueen) {
      queenSide = side;
    } else if (white) {
      ++sides[static_cast<size_t>(side - 1)].whites;
    } else {
      ++sides[static_cast<size_t>(side - 1)].blacks;
    }
  }
  static void finish(int side1Points, int side2Points) {
    finalPoints = {side1Points, side2Points};
    finished = true;
  }
};
