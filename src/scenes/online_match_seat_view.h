// OnlineMatchSeatView: how one seat's window shows the room's one board. The server plays in the
// board's own coordinates (side 1's baseline at the bottom, side 2's across the board), and every
// player sits at their own side: seat 1's window shows the board as it is, seat 2's turns it a
// half turn about the surface's centre, so that each player's own baseline is the one nearest
// them. The pieces, the striker, its handle and the aim are drawn through `shown`; a point or a
// direction the player gives on the screen goes back through `board` before an intent goes out.
// The panels, texts and buttons never pass through it: they stay upright where they are.
#pragma once

#include <cmath>

#include "engine/core/math.h"
#include "match/board_geometry.h"

class OnlineMatchSeatView {
 public:
  // Seat 2 sees the board turned; seat 1, and a window before its seat is known, as it is.
  explicit OnlineMatchSeatView(int seat = 1) : turned_(seat == 2) {}

  // A point of the board where this window draws it, and a point of the window's drawing back
  // on the board (a half turn undoes itself).
  engine::Vec2 shown(engine::Vec2 board) const {
    return turned_ ? engine::Vec2{-board.x, 2 * geometry::kBoardCenterY - board.y} : board;
  }
  engine::Vec2 board(engine::Vec2 shown) const { return this->shown(shown); }

  // A direction or a piece's turn, in degrees on the board's plane, from the board to this
  // window's drawing and back (a turned one comes within (-180, 180]).
  float shownAngle(float degrees) const { return turned_ ? halfTurned(degrees) : degrees; }
  float boardAngle(float degrees) const { return shownAngle(degrees); }

 private:
  static float halfTurned(float degrees) {
    const float d = std::fmod(degrees + 180.0f, 360.0f);
    const float wrapped = d < 0 ? d + 360.0f : d;
    return wrapped > 180.0f ? wrapped - 360.0f : wrapped;
  }

  bool turned_;
};
