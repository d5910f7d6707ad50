#include "match/rack_formation.h"

#include <cmath>

namespace {
// The men of an arrangement that is drawn on its right half only: each spot with x > 0 gets its
// twin across the centre line, in the same colour; spots on the line stand alone.
void addMirrored(std::vector<RackFormation::Spot>& spots, engine::Vec2 at, bool white) {
  spots.push_back({at, white});
  if (at.x != 0) spots.push_back({{-at.x, at.y}, white});
}
}  // namespace

std::vector<RackFormation::Spot> RackFormation::menOf(int formation) {
  switch (formation) {
    case 1: return wide();
    case 2: return arrow();
    case 3: return wall();
    case 4: return diamond();
    default: return classic();
  }
}

std::vector<RackFormation::Spot> RackFormation::classic() {
  // The opening every match had before formations racked the board: kept to the bit, so that
  // matches in formation 0 play exactly as they always did.
  const float gap = kGap;
  std::vector<Spot> spots;
  for (int k = 0; k < 6; ++k) {
    const float a = engine::kPi / 6 + static_cast<float>(k) * engine::kPi / 3;
    spots.push_back({{std::cos(a) * gap, std::sin(a) * gap}, k % 2 == 0});
  }
  for (int k = 0; k < 6; ++k) {
    const float a = engine::kPi / 6 + static_cast<float>(k) * engine::kPi / 3;
    const float b = a + engine::kPi / 3;
    spots.push_back({{std::cos(a) * 2 * gap, std::sin(a) * 2 * gap}, true});
    // The mid-point of the hexagon's side, nudged out.
    const float r = 2 * gap;
    spots.push_back({{(std::cos(a) + std::cos(b)) * r / 2 * 1.02f, (std::sin(a) + std::sin(b)) * r / 2 * 1.02f}, false});
  }
  return spots;
}

std::vector<RackFormation::Spot> RackFormation::wide() {
  std::vector<Spot> spots = classic();
  for (Spot& s : spots) s.offset = s.offset * 1.5f;
  return spots;
}

std::vector<RackFormation::Spot> RackFormation::arrow() {
  const float d = kGap;
  std::vector<Spot> spots;
  // The shaft, from the queen outwards; the colours swap from one end to the other, as the
  // classic rack's do.
  const bool shaftWhite[] = {true, false, true, false};  // 1, 2, 3, 4 gaps above the queen
  for (int k = 1; k <= 4; ++k) {
    const float y = static_cast<float>(k) * d;
    spots.push_back({{0, y}, shaftWhite[k - 1]});
    // Below the queen the same shaft in the other colours, but for the tip: both tips black.
    spots.push_back({{0, -y}, k == 4 ? false : !shaftWhite[k - 1]});
  }
  // Barbs: the inner one half a gap back from the tip, the outer one a gap back, both touching
  // their neighbours' distance, not closer.
  const float innerX = 0.75f, outerX = 1.5f;
  for (float sign : {1.0f, -1.0f}) {
    addMirrored(spots, {innerX, sign * 3.5f * d}, false);
    addMirrored(spots, {outerX, sign * 3.0f * d}, true);
  }
  addMirrored(spots, {d, 0}, true);
  return spots;
}

std::vector<RackFormation::Spot> RackFormation::wall() {
  const float d = kGap;
  std::vector<Spot> spots;
  for (float sign : {1.0f, -1.0f}) {
    // The upper row has a white man in its middle, the lower row a black one.
    for (int k = 0; k <= 4; ++k) {
      const bool white = (k % 2 == 0) == (sign > 0);
      addMirrored(spots, {static_cast<float>(k) * d, sign * d}, white);
    }
  }
  return spots;
}

std::vector<RackFormation::Spot> RackFormation::diamond() {
  // Corners 2.6 from the centre: four men to each side, 0.92 apart.
  const float corner = 2.6f;
  std::vector<Spot> spots;
  spots.push_back({{0, corner}, true});
  spots.push_back({{0, -corner}, false});
  addMirrored(spots, {corner, 0}, true);
  // The three men between the corners of each side, from the top (or bottom) corner out.
  const bool upper[] = {true, false, true};
  for (int t = 1; t <= 3; ++t) {
    const float x = corner * static_cast<float>(t) / 4;
    const float y = corner - x;
    addMirrored(spots, {x, y}, upper[t - 1]);
    addMirrored(spots, {x, -y}, !upper[t - 1]);
  }
  addMirrored(spots, {kGap, 0}, false);
  return spots;
}
