// ClassicRules: carrom as the international Laws play it, free of the engine.
//
// A game is played over boards. The side that breaks a board plays the white men, the other the
// black; side 1 breaks the first board and the breaks alternate. A stroke that pockets one of the
// side's own men (or the queen) keeps the turn; pocketing only the opponent's men passes it, and
// those men stay pocketed for the opponent. The queen may be taken only by a side that has already
// pocketed one of its own men (otherwise she goes back to the centre when the turn ends) and must
// be covered by an own man in the same stroke or the next (otherwise she goes back at once).
// Fouls end the turn and cost a penalty: one of the side's pocketed men goes back to the centre,
// or, with none pocketed, a due is owed and paid with the next own man the side pockets. A board
// ends when a side has pocketed all its men with the queen covered; its winner scores one point
// per opponent's man left and 3 for the queen if the winner covered her and had fewer than 22
// points before the board. The game is won at 25 points, or after 8 boards by the higher score
// (a board more while they are level).
//
// The rules hold no state of their own: a ClassicGame is passed in and changed, and a stroke is
// given as what happened in it, in order. The scene puts back on the board what the result names.
#pragma once

#include <vector>

#include "match/match_rules.h"

enum class ManColour { White, Black };

// What can happen in a stroke, in the order it happened.
enum class StrokeEventKind {
  Pocketed,          // `piece` dropped into a pocket
  LeftBoard,         // `piece` left the board (over the frame)
  StrikerPocketed,   // the striker dropped into a pocket
  StrikerLeftBoard,  // the striker left the board
};
struct StrokeEvent {
  StrokeEventKind kind = StrokeEventKind::Pocketed;
  PieceKind piece = PieceKind::WhiteMan;  // for Pocketed and LeftBoard

  friend bool operator==(const StrokeEvent&, const StrokeEvent&) = default;
};

// Where the queen stands in a board.
enum class QueenStatus {
  OnBoard,
  AwaitingCover,  // pocketed by `queenBy`, to be covered by its next stroke
  Held,           // pocketed by `queenBy` before it had a man of its own: back when its turn ends
  Covered,        // pocketed and covered by `queenBy`
};

// The foul that cost a stroke's penalty (the first one found; one penalty a stroke).
enum class ClassicFoul {
  None,
  StrikerPocketed,
  StrikerLeftBoard,
  ManLeftBoard,
  LastManBeforeQueen,  // the side's own last man while the queen was not covered
  OpponentsLastMan,    // the opponent's last man
};

// A finished board.
struct BoardResult {
  MatchSide winner = MatchSide::None;
  int points = 0;          // the winner's points from this board
  bool queenBonus = false;  // 3 of them are the queen's

  friend bool operator==(const BoardResult&, const BoardResult&) = default;
};

// The state of a game: the score, the board under way and what is pocketed in it.
struct ClassicGame {
  int board = 1;          // the board under way, from 1
  int side1Points = 0;    // the game's score
  int side2Points = 0;
  int whiteOff = 0;       // men of each colour pocketed in this board and kept off it
  int blackOff = 0;
  QueenStatus queen = QueenStatus::OnBoard;
  MatchSide queenBy = MatchSide::None;
  int side1Dues = 0;      // penalties owed and not yet paid
  int side2Dues = 0;
  bool over = false;
  MatchSide winner = MatchSide::None;
  std::vector<BoardResult> boards;  // every finished board, in order

  friend bool operator==(const ClassicGame&, const ClassicGame&) = default;
};

// What follows from one stroke.
struct ClassicStroke {
  ClassicFoul foul = ClassicFoul::None;
  bool turnKept = false;
  // The pieces the scene puts back in the centre circle, in this order: the men and queen the
  // stroke returns, then a penalty or a due paid.
  std::vector<PieceKind> toCentre;
  bool queenCovered = false;
  bool queenReturned = false;
  int duesOwed = 0;  // new dues of the shooter from this stroke
  int duesPaid = 0;  // dues the shooter paid in this stroke
  bool boardOver = false;
  BoardResult board;      // when boardOver
  bool gameOver = false;  // when the finished board also ended the game

  friend bool operator==(const ClassicStroke&, const ClassicStroke&) = default;
};

class ClassicRules {
 public:
  static constexpr int kMenPerColour = 9;
  static constexpr int kQueenPoints = 3;
  // The queen's points count only for a board winner with fewer points than this before it.
  static constexpr int kQueenPointsBelow = 22;
  static constexpr int kGamePoints = 25;
  static constexpr int kBoards = 8;

  // The side that breaks board `board` (1, 3, 5, …: side 1).
  static MatchSide breakerOf(int board);
  // The colour `side` plays in board `board`: the breaker's is white.
  static ManColour colourOf(MatchSide side, int board);
  static PieceKind manOf(ManColour colour);
  static MatchSide otherSide(MatchSide side);

  // Men of `colour` still on the board, and the men `side` has pocketed and kept off it.
  static int menLeft(const ClassicGame& game, ManColour colour);
  static int menOff(const ClassicGame& game, MatchSide side);
  static int duesOf(const ClassicGame& game, MatchSide side);

  // Resolves one stroke of `shooter` (what happened in it, in order) and changes `game`: counts,
  // queen, dues, the board's end, the next board and the game's end. A stroke after the game is
  // over changes nothing.
  static ClassicStroke resolveStroke(ClassicGame& game, MatchSide shooter, const std::vector<StrokeEvent>& events);

  // The turn of `side` ended: a queen it held without a man of its own goes back to the centre.
  // Returns whether she did. resolveStroke calls this itself when a stroke passes the turn.
  static bool endTurn(ClassicGame& game, MatchSide side);
};
