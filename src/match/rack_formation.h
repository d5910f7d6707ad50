// RackFormation: where the pieces stand when a match opens, one arrangement per formation. The
// side that breaks (side 1: the player, or player 1) racks the board in the formation it chose,
// so every formation a player can own opens the match differently.
//
// Every arrangement has the queen on the centre spot and 9 white and 9 black men round her,
// clear of one another and well inside the baselines, and looks the same from either baseline
// (its positions mirror onto themselves across the board's two centre lines; the colours mirror
// left to right). Formation 0 is the usual rack; an index outside 0 to 4 racks formation 0.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "match/board_geometry.h"

class RackFormation {
 public:
  static constexpr int kFormations = 5;
  // Centre to centre of men that stand side by side: a hair more than a diameter, so nothing
  // starts in contact.
  static constexpr float kGap = 2 * geometry::kManRadius + 0.02f;

  struct Spot {
    engine::Vec2 offset;  // from the centre spot, world units
    bool white;
  };

  // The 18 men of `formation`, in the order they are created (the queen is not among them: she
  // stands on the centre spot in every formation).
  static std::vector<Spot> menOf(int formation);

  // 0 CLASSIC: six men touching the queen, alternating white and black, and twelve round them
  // (white on the corners of the outer hexagon, black between).
  static std::vector<Spot> classic();
  // 1 WIDE: the classic rack opened up, every man half a gap further from his neighbours.
  static std::vector<Spot> wide();
  // 2 ARROW: a shaft of eight men through the queen, pointing at both baselines, each end with
  // a two-man barb either side, and a man either side of the queen.
  static std::vector<Spot> arrow();
  // 3 WALL: two rows of nine across the board, the queen between them.
  static std::vector<Spot> wall();
  // 4 DIAMOND: a diamond of sixteen men with its corners towards the baselines and the side
  // rails, the queen and a man either side of her inside it.
  static std::vector<Spot> diamond();
};
