// Small helpers on the board's plane shared by the players' shot choices (the planner, the
// player models, the computer's hand): vector arithmetic on engine::Vec2 written out as
// functions, and the hand's standard normal error.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace plane {

using engine::Vec2;

inline Vec2 sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 scale(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float len(Vec2 a) { return std::sqrt(dot(a, a)); }
// `a` made one unit long; a vector too short to have a direction gives (0, 0).
inline Vec2 unit(Vec2 a) {
  const float l = len(a);
  return l > 1e-6f ? scale(a, 1 / l) : Vec2{0, 0};
}
// `a` turned anticlockwise by `degrees`.
inline Vec2 rotate(Vec2 a, float degrees) {
  const float r = degrees * engine::kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}

// A standard normal number from two uniform ones (Box–Muller): a hand's error.
inline float standardNormal(engine::Random& rng) {
  const float u1 = std::max(1e-6f, rng.floatRange(0, 1));
  const float u2 = rng.floatRange(0, 1);
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * engine::kPi * u2);
}

}  // namespace plane
