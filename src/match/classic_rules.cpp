#include "match/classic_rules.h"

#include <algorithm>

MatchSide ClassicRules::breakerOf(int board) { return board % 2 != 0 ? MatchSide::One : MatchSide::Two; }

ManColour ClassicRules::colourOf(MatchSide side, int board) {
  return side == breakerOf(board) ? ManColour::White : ManColour::Black;
}

PieceKind ClassicRules::manOf(ManColour colour) {
  return colour == ManColour::White ? PieceKind::WhiteMan : PieceKind::BlackMan;
}

MatchSide ClassicRules::otherSide(MatchSide side) {
  if (side == MatchSide::One) return MatchSide::Two;
  if (side == MatchSide::Two) return MatchSide::One;
  return MatchSide::None;
}

int ClassicRules::menLeft(const ClassicGame& game, ManColour colour) {
  return kMenPerColour - (colour == ManColour::White ? game.whiteOff : game.blackOff);
}

int ClassicRules::menOff(const ClassicGame& game, MatchSide side) {
  return colourOf(side, game.board) == ManColour::White ? game.whiteOff : game.blackOff;
}

int ClassicRules::duesOf(const ClassicGame& game, MatchSide side) {
  return side == MatchSide::One ? game.side1Dues : side == MatchSide::Two ? game.side2Dues : 0;
}

bool ClassicRules::endTurn(ClassicGame& game, MatchSide side) {
  if (game.queen != QueenStatus::Held || game.queenBy != side) return false;
  game.queen = QueenStatus::OnBoard;
  game.queenBy = MatchSide::None;
  return true;
}

namespace {

void returnQueen(ClassicGame& game, ClassicStroke& stroke) {
  game.queen = QueenStatus::OnBoard;
  game.queenBy = MatchSide::None;
  stroke.queenReturned = true;
  stroke.toCentre.push_back(PieceKind::Queen);
}

// The board `winner` just won: its points, the game's score, and the next board or the game's end.
void finishBoard(ClassicGame& game, MatchSide winner, ClassicStroke& stroke) {
  const MatchSide loser = ClassicRules::otherSide(winner);
  const int before = winner == MatchSide::One ? game.side1Points : game.side2Points;
  BoardResult result;
  result.winner = winner;
  result.points = ClassicRules::menLeft(game, ClassicRules::colourOf(loser, game.board));
  if (game.queen == QueenStatus::Covered && game.queenBy == winner && before < ClassicRules::kQueenPointsBelow) {
    result.queenBonus = true;
    result.points += ClassicRules::kQueenPoints;
  }
  (winner == MatchSide::One ? game.side1Points : game.side2Points) += result.points;
  game.boards.push_back(result);
  stroke.boardOver = true;
  stroke.board = result;

  const bool reached = game.side1Points >= ClassicRules::kGamePoints || game.side2Points >= ClassicRules::kGamePoints;
  const bool lastBoard = game.board >= ClassicRules::kBoards && game.side1Points != game.side2Points;
  if (reached || lastBoard) {
    game.over = true;
    game.winner = game.side1Points > game.side2Points ? MatchSide::One : MatchSide::Two;
    stroke.gameOver = true;
    return;
  }
  // The next board: a fresh rack, the other side breaks; dues are written off with the board.
  const int next = game.board + 1;
  const ClassicGame fresh;
  const int side1 = game.side1Points, side2 = game.side2Points;
  std::vector<BoardResult> boards = std::move(game.boards);
  game = fresh;
  game.board = next;
  game.side1Points = side1;
  game.side2Points = side2;
  game.boards = std::move(boards);
}

}  // namespace

ClassicStroke ClassicRules::resolveStroke(ClassicGame& game, MatchSide shooter,
                                          const std::vector<StrokeEvent>& events) {
  ClassicStroke stroke;
  if (game.over || shooter == MatchSide::None) return stroke;
  const ManColour ownColour = colourOf(shooter, game.board);
  const PieceKind own = manOf(ownColour);
  const PieceKind theirs = manOf(ownColour == ManColour::White ? ManColour::Black : ManColour::White);
  int& ownOff = ownColour == ManColour::White ? game.whiteOff : game.blackOff;
  int& theirOff = ownColour == ManColour::White ? game.blackOff : game.whiteOff;
  int& dues = shooter == MatchSide::One ? game.side1Dues : game.side2Dues;
  const int ownBefore = ownOff;

  int ownIn = 0;
  int theirsIn = 0;
  bool queenIn = false;
  bool strikerFoul = false;
  const auto foul = [&stroke](ClassicFoul f) {
    if (stroke.foul == ClassicFoul::None) stroke.foul = f;
  };
  for (const StrokeEvent& e : events) {
    switch (e.kind) {
      case StrokeEventKind::Pocketed:
        if (e.piece == PieceKind::Queen) {
          queenIn = true;
        } else {
          ++(e.piece == own ? ownIn : theirsIn);
        }
        break;
      case StrokeEventKind::LeftBoard:
        // A piece off the board goes back to the centre.
        stroke.toCentre.push_back(e.piece);
        foul(ClassicFoul::ManLeftBoard);
        break;
      case StrokeEventKind::StrikerPocketed:
        strikerFoul = true;
        foul(ClassicFoul::StrikerPocketed);
        break;
      case StrokeEventKind::StrikerLeftBoard:
        strikerFoul = true;
        foul(ClassicFoul::StrikerLeftBoard);
        break;
    }
  }

  // The opponent's men stay pocketed for the opponent. The shooter's own men count, except with
  // the striker lost: then they go back with the penalty.
  theirOff += theirsIn;
  if (strikerFoul) {
    stroke.toCentre.insert(stroke.toCentre.end(), static_cast<size_t>(ownIn), own);
  } else {
    ownOff += ownIn;
  }

  // The queen: taken only by a side with a man of its own already pocketed, covered by an own man
  // in the same stroke or the next; a foul stroke covers nothing.
  const bool clean = stroke.foul == ClassicFoul::None;
  if (queenIn) {
    if (!clean) {
      returnQueen(game, stroke);
    } else if (ownBefore == 0) {
      game.queen = QueenStatus::Held;
      game.queenBy = shooter;
    } else if (ownIn > 0) {
      game.queen = QueenStatus::Covered;
      game.queenBy = shooter;
      stroke.queenCovered = true;
    } else {
      game.queen = QueenStatus::AwaitingCover;
      game.queenBy = shooter;
    }
  } else if (game.queen == QueenStatus::AwaitingCover && game.queenBy == shooter) {
    if (clean && ownIn > 0) {
      game.queen = QueenStatus::Covered;
      stroke.queenCovered = true;
    } else {
      returnQueen(game, stroke);
    }
  }

  // The last man of either colour may not go before the board can end: it comes back.
  if (ownOff == kMenPerColour && game.queen != QueenStatus::Covered) {
    foul(ClassicFoul::LastManBeforeQueen);
    ownOff -= 1;
    stroke.toCentre.push_back(own);
  }
  if (theirOff == kMenPerColour) {
    foul(ClassicFoul::OpponentsLastMan);
    theirOff -= 1;
    stroke.toCentre.push_back(theirs);
  }

  if (stroke.foul != ClassicFoul::None) {
    // The penalty: one of the side's pocketed men back to the centre, or a due owed.
    if (ownOff > 0) {
      ownOff -= 1;
      stroke.toCentre.push_back(own);
    } else {
      dues += 1;
      stroke.duesOwed = 1;
    }
  } else if (dues > 0 && ownIn > 0) {
    // Dues are paid with the side's own men as soon as it pockets them.
    const int pay = std::min(dues, ownIn);
    ownOff -= pay;
    dues -= pay;
    stroke.duesPaid = pay;
    stroke.toCentre.insert(stroke.toCentre.end(), static_cast<size_t>(pay), own);
  }

  stroke.turnKept = stroke.foul == ClassicFoul::None && (ownIn > 0 || queenIn);
  if (stroke.foul == ClassicFoul::None && ownOff == kMenPerColour && game.queen == QueenStatus::Covered) {
    finishBoard(game, shooter, stroke);
    stroke.turnKept = false;
    return stroke;
  }
  if (!stroke.turnKept && endTurn(game, shooter)) {
    stroke.queenReturned = true;
    stroke.toCentre.push_back(PieceKind::Queen);
  }
  return stroke;
}
