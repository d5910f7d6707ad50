// MatchRules: the rules of a match, free of the engine. Given what a shot did, they decide what
// follows: what each pocketing credits and to whom, what becomes of the queen, whose turn comes
// next, when the match is over, its result and the records it leaves in the profile.
//
// The components of the match scene (the pieces, GlobalGameManager's shot resolution, pocketing
// sequence, queen returns and match end) and the computer's planner ask these rules and act on the
// answer; none of them decides a point on its own. The rules hold no state: everything they read
// or change is passed in (the match's static state, copied into a MatchTally and back), so the
// same answers hold on the live board, on a planner's copy and in a test table.
//
// A rule set is chosen at set-up (`MatchRules::of`). Points, the default, is the game's own: any
// side may pocket any piece (a white man 10, a black man 5, the queen 25), a pocketing keeps the
// turn, an uncovered queen returns to the board when its side's next shot pockets nothing, and the
// match ends once every piece is off the board (or on the match clock).
#pragma once

#include <string_view>
#include <vector>

// The three kinds of piece on the board.
enum class PieceKind { WhiteMan, BlackMan, Queen };

// A side of the match: One is side 1 (the player, or player 1), Two side 2 (the computer, or
// player 2). None where nobody is credited.
enum class MatchSide { None, One, Two };

// What the turn name ("player" / "opponent") says at a pocketing: Other for any other text (the
// name before a match's first turn begins).
enum class TurnName { Side1, Side2, Other };
TurnName turnNameOf(std::string_view whosTurn);

// Who released a shot, from the releasing unit's tag: "Player" (side 1), "Player_2" (player 2 of
// a two-player match), "Opponent" (the computer); Unknown for anything else.
enum class Shooter { Side1, Player2, Computer, Unknown };
Shooter shooterOf(std::string_view unitTag);

// The queen's state, as the match keeps it in `QueenGeeti`.
inline constexpr int kQueenOnBoard = 0;
inline constexpr int kQueenPocketed = 1;  // pocketed, not yet covered
inline constexpr int kQueenCovered = 2;

// The counts a match's rules read and change: side 1's and side 2's points (`WhiteGeeti`,
// `opponentGoals`), pieces pocketed less queen returns (`TotalPocketedPieces`), the queen's state
// (`QueenGeeti`).
struct MatchTally {
  int side1Points = 0;
  int side2Points = 0;
  int pocketedPieces = 0;
  int queenState = kQueenOnBoard;

  friend bool operator==(const MatchTally&, const MatchTally&) = default;
};

// What one pocketing did.
struct PocketingCredit {
  MatchSide side = MatchSide::None;  // credited; None: no points and no pocketing sequence
  int points = 0;                    // added to `side`
  bool queenCovered = false;         // this man covered the waiting queen
  bool queenPocketed = false;        // this was the queen

  friend bool operator==(const PocketingCredit&, const PocketingCredit&) = default;
};

// What follows a shot once its settle time has passed.
struct ShotVerdict {
  int nextRound = 0;                         // the value `round` takes
  MatchSide queenReturnedBy = MatchSide::None;  // the side whose uncovered queen goes back

  friend bool operator==(const ShotVerdict&, const ShotVerdict&) = default;
};

// A finished match.
enum class MatchWinner { Side1, Side2, Draw };

// The result of a finished match and what it leaves in the profile.
struct MatchResult {
  MatchWinner winner = MatchWinner::Draw;
  // The result picture: 0 player wins, 1 computer wins, 2 player 1 wins, 3 player 2 wins, 4 draw.
  int statusPicture = 4;
  int winsAdded = 0;   // to "PlayerWins"
  int coinsAdded = 0;  // to "PlayerMoney"
  // In a tournament: "TorunamentMatchResult" is set to this (1 won, 0 not) and "TorunamentLevel"
  // raised by one.
  bool recordsTournament = false;
  int tournamentMatchResult = 0;

  friend bool operator==(const MatchResult&, const MatchResult&) = default;
};

// What one shot's pocketings are worth to the side that played it, for the planner: the points
// of its men, and what became of the queen.
struct StrokeValue {
  int menPoints = 0;
  bool queenPocketed = false;  // the queen dropped in this shot
  bool queenCovered = false;   // a queen waiting for cover, or the one dropped, was covered
  bool turnKept = false;

  friend bool operator==(const StrokeValue&, const StrokeValue&) = default;
};

// The rule sets a match can be played by.
enum class RuleSet { Points, Classic };

class MatchRules {
 public:
  virtual ~MatchRules() = default;

  // The rule set's own, for the whole process.
  static const MatchRules& of(RuleSet set);

  // The points a piece of `kind` is worth.
  virtual int pointsOf(PieceKind kind) const = 0;

  // A piece of `kind` dropped into a pocket that scores while the turn name says `turn`: updates
  // `tally` (points, pocketed count, queen) and says what was credited.
  virtual PocketingCredit creditPocketing(MatchTally& tally, PieceKind kind, TurnName turn) const = 0;

  // The settle time of a shot released by `shooter` has passed; `pocketedInShot` says whether a
  // piece of this shot dropped (its pocketing sequence then decides the turn and this is not
  // asked). `round` is the round now: an unknown shooter leaves it.
  virtual ShotVerdict settleShot(const MatchTally& tally, Shooter shooter, bool pocketedInShot, int round) const = 0;

  // The uncovered queen of `side` goes back to the board: its points come off that side.
  virtual void returnQueen(MatchTally& tally, MatchSide side) const = 0;

  // Whether the match is over after a pocketing: more than `goalLimit` pieces are off the board.
  virtual bool boardCleared(const MatchTally& tally, int goalLimit) const = 0;

  // The result of a finished match. `gameMode` 0 is one player against the computer (its win
  // earns wins and coins, and in a tournament a record), 1 two players on one device.
  virtual MatchResult result(const MatchTally& tally, int gameMode, bool inTournament) const = 0;

  // What the pieces `pocketed` (in drop order) would be worth to the shooter, with the queen in
  // state `queenState` before the shot.
  virtual StrokeValue valueOfStroke(int queenState, const std::vector<PieceKind>& pocketed) const = 0;

  // The result of a match whose scores are `tally`'s points: the side with more wins; against the
  // computer a win earns a win and its coins (and in a tournament the match is recorded).
  static MatchResult resultByPoints(const MatchTally& tally, int gameMode, bool inTournament);
};
