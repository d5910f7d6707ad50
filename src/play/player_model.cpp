#include "play/player_model.h"

#include <algorithm>
#include <cmath>

#include "play/plane_math.h"

namespace {

using engine::Vec2;
using plane::dot;
using plane::len;
using plane::rotate;
using plane::scale;
using plane::sub;
using plane::unit;

// Baseline points a person would consider, every 0.2 units.
constexpr int kBaselineSteps = 49;

}  // namespace

std::optional<PlayerModel> PlayerModel::named(std::string_view name) {
  PlayerModel m;
  if (name == "beginner") m.aimDegrees = 6;
  else if (name == "casual") m.aimDegrees = 3;
  else if (name == "good") m.aimDegrees = 1;
  else if (name == "perfect") m.aimDegrees = 0, m.strengthSpread = 0;
  else if (name == "casual-full") m.aimDegrees = 3, m.fullForce = true;
  else if (name == "random") m.kind = Kind::Random;
  else return std::nullopt;
  return m;
}

PlannedShot PlayerModel::aim(const BoardCopy& board, const ShooterSide& side) const {
  PlannedShot shot;
  if (board.pieces.empty() || board.pockets.empty()) return shot;
  const float rS = board.striker.radius;
  // Every piece with its nearest pocket, nearest first.
  struct Pair {
    int piece, pocket;
    float distance;
  };
  std::vector<Pair> pairs;
  for (size_t t = 0; t < board.pieces.size(); ++t) {
    int nearest = 0;
    float best = 1e9f;
    for (size_t k = 0; k < board.pockets.size(); ++k) {
      const float d = len(sub(board.pockets[k].center, board.pieces[t].position));
      if (d < best) best = d, nearest = static_cast<int>(k);
    }
    pairs.push_back({static_cast<int>(t), nearest, best});
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.distance < b.distance; });

  // The nearest piece that can be sent to its pocket at all (a cut under 80° from a clear
  // point with a free way to it); when none can, the nearest piece, hit full on.
  const float cosLimit = std::cos(80 * engine::kDegToRad);
  for (const Pair& pr : pairs) {
    const BoardCopy::Piece& T = board.pieces[static_cast<size_t>(pr.piece)];
    const Vec2 u = unit(sub(board.pockets[static_cast<size_t>(pr.pocket)].center, T.position));
    const Vec2 G = sub(T.position, scale(u, T.radius + rS));
    float bestCos = cosLimit, bestX = 0;
    bool found = false;
    for (int k = 0; k < kBaselineSteps; ++k) {
      const float x = side.minX + (side.maxX - side.minX) * static_cast<float>(k) / (kBaselineSteps - 1);
      if (!ShotPlanner::strikerPointClear(board, side, x)) continue;
      const Vec2 S{x, side.baselineY};
      const float c = dot(unit(sub(G, S)), u);
      if (c <= bestCos || !ShotPlanner::pathClear(board, S, G, rS, pr.piece)) continue;
      bestCos = c, bestX = x, found = true;
    }
    if (!found) continue;
    shot.valid = true;
    shot.x = bestX;
    shot.direction = unit(sub(G, {bestX, side.baselineY}));
    shot.target = pr.piece;
    shot.pocket = pr.pocket;
    break;
  }
  if (!shot.valid) {
    const BoardCopy::Piece& T = board.pieces[static_cast<size_t>(pairs.front().piece)];
    float x = std::clamp(T.position.x, side.minX, side.maxX);
    for (int k = 0; k < kBaselineSteps && !ShotPlanner::strikerPointClear(board, side, x); ++k)
      x = side.minX + (side.maxX - side.minX) * static_cast<float>(k) / (kBaselineSteps - 1);
    shot.valid = true;
    shot.x = x;
    shot.direction = unit(sub(T.position, {x, side.baselineY}));
    if (len(shot.direction) == 0) shot.direction = {0, side.baselineY < 0 ? 1.0f : -1.0f};
    shot.target = pairs.front().piece;
    shot.pocket = pairs.front().pocket;
  }

  shot.impulse = side.fullImpulse;
  if (fullForce || shot.target < 0) return shot;
  // Judge the strength: the softest trial that drops the target, with a margin.
  const ShotSimulator sim(board);
  for (float s : kTrialStrengths) {
    const float impulse = std::clamp(side.fullImpulse * s, side.leastImpulse, side.fullImpulse);
    const ShotOutcome o = sim.play({shot.x, side.baselineY}, scale(shot.direction, impulse));
    if (std::find(o.pocketed.begin(), o.pocketed.end(), shot.target) != o.pocketed.end()) {
      shot.impulse = std::clamp(impulse * kStrengthMargin, side.leastImpulse, side.fullImpulse);
      return shot;
    }
  }
  return shot;  // nothing drops it: hit it hard
}

PlannedShot PlayerModel::play(const BoardCopy& board, const ShooterSide& side, engine::Random& rng) const {
  if (kind == Kind::Random) {
    PlannedShot shot;
    if (board.pieces.empty()) return shot;
    float x = rng.floatRange(side.minX, side.maxX);
    for (int k = 0; k < 50 && !ShotPlanner::strikerPointClear(board, side, x); ++k)
      x = rng.floatRange(side.minX, side.maxX);
    // Over the board: the half-plane in front of the baseline.
    const float forward = side.baselineY < 0 ? 1.0f : -1.0f;
    const float a = rng.floatRange(0, engine::kPi);
    shot.valid = true;
    shot.x = x;
    shot.direction = {std::cos(a), forward * std::sin(a)};
    shot.impulse = side.fullImpulse;
    return shot;
  }
  PlannedShot shot = aim(board, side);
  if (!shot.valid) return shot;
  // Drawn in a fixed order whatever the model, so every model uses the generator alike.
  const float aimError = plane::standardNormal(rng) * aimDegrees;
  const float strengthError = rng.floatRange(-1, 1) * strengthSpread;
  shot.direction = unit(rotate(shot.direction, aimError));
  shot.impulse = std::clamp(shot.impulse * (1 + strengthError), side.leastImpulse, side.fullImpulse);
  return shot;
}
