// The board's geometry in world units: the one place every number of the board's shape stands.
// The match scene builds the board from these, the art paints it from them, and the striker's
// handle, the formations, the computer's planner and autoplay place and aim by them.
//
// The board lies in the world x–y plane, the playing surface a square centred on (0,
// kBoardCenterY); z is drawing depth only (smaller is nearer the viewer). Every value keeps the
// type and the exact float it had where it was first written, so a match plays shot for shot as
// it did before the numbers came here.
#pragma once

namespace geometry {

// ---- The playing surface and its frame ------------------------------------------------------
// The surface's centre (the queen's spot) lies this far up the y axis.
inline constexpr float kBoardCenterY = 1.195f;
// Half the playing surface: it is 19.3 units square.
inline constexpr float kSurfaceHalf = 9.65f;
// The wooden frame around the surface; the rails are as thick.
inline constexpr float kFrameWidth = 1.3f;

// ---- Pieces ----------------------------------------------------------------------------------
inline constexpr float kManRadius = 0.415f;     // a carrom man and the queen
inline constexpr float kStrikerRadius = 0.54f;
// Depths: the pieces are held at kPieceZ after every frame, the striker and its home points
// stand at kStrikerZ.
inline constexpr float kPieceZ = -0.5f;
inline constexpr float kStrikerZ = -0.18f;

// ---- Pockets ---------------------------------------------------------------------------------
// The hole at each corner of the surface.
inline constexpr float kPocketRadius = 0.58f;
// A pocket's centre lies this far in from each of the two edges at its corner.
inline constexpr float kPocketInset = 0.60f;
// How far past a pocket's centre (towards its corner) a man's centre may go before the corner
// of the surface stops it: the inset less a man's radius.
inline constexpr float kCornerReach = kPocketInset - kManRadius;

// ---- Baselines -------------------------------------------------------------------------------
// Each side places the striker on its baseline, which runs from x −kBaselineHalfSpan to
// +kBaselineHalfSpan: side 1's near the viewer, side 2's across the board.
inline constexpr float kSide1BaselineY = -5.25f;
inline constexpr float kSide2BaselineY = 7.64f;
inline constexpr float kBaselineHalfSpan = 4.82f;
// Side 1's baseline measured from the board's centre (the art paints in the board's own frame).
inline constexpr float kBaselineOffset = kBoardCenterY - kSide1BaselineY;
// Each baseline is drawn as two lines this far either side of it: a band the striker just fits.
inline constexpr float kBaselineBand = kStrikerRadius;

// Both baselines lie the same distance from the centre (to the float each was written as).
static_assert(kSide2BaselineY - kBoardCenterY - kBaselineOffset < 1e-5f &&
              kBaselineOffset - (kSide2BaselineY - kBoardCenterY) < 1e-5f);

}  // namespace geometry
