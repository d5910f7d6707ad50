/*
 * Implements the vector helpers and the conversion between Euler angles and matrices. Both
 * directions rely on the same order of turns, so a change to that order must be made in both.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace engine {

Vec3 normalized(Vec3 v) {
  const float len = v.length();
  if (len < 1e-6f) return {};
  return v / len;
}

// Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN; the clamp
// prevents that.
float angleBetweenDeg(Vec3 a, Vec3 b) {
  const float la = a.length();
  const float lb = b.length();
  if (la < 1e-8f || lb < 1e-8f) return 0.0f;
  const float c = std::clamp(dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

// From 0 to 10 at t = 0.25, the eased share is 0.1875 - 0.03125 = 0.15625, giving 1.5625.
float smoothStep(float a, float b, float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  const float e = 3.0f * c * c - 2.0f * c * c * c;
  return a + (b - a) * e;
}

Vec3 Mat3::apply(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
          m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The right-hand matrix acts first: (A * B).apply(v) equals A.apply(B.apply(v)) up to rounding.
Mat3 Mat3::operator*(const Mat3& o) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

Mat3 Mat3::transposed() const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
  return r;
}

namespace {
Mat3 aboutX(float rad) {
  const float c = std::cos(rad), s = std::sin(rad);
  Mat3 r;
  r.m[1][1] = c; r.m[1][2] = -s;
  r.m[2][1] = s; r.m[2][2] = c;
  return r;
}
Mat3 aboutY(float rad) {
  const float c = std::cos(rad), s = std::sin(rad);
  Mat3 r;
  r.m[0][0] = c; r.m[0][2] = s;
  r.m[2][0] = -s; r.m[2][2] = c;
  return r;
}
Mat3 aboutZ(float rad) {
  const float c = std::cos(rad), s = std::sin(rad);
  Mat3 r;
  r.m[0][0] = c; r.m[0][1] = -s;
  r.m[1][0] = s; r.m[1][1] = c;
  return r;
}
// fmod keeps the sign, so -90 becomes 270. A tiny negative angle plus 360 can round to 360 itself,
// which the last test turns into 0.
float wrapDeg(float d) {
  float w = std::fmod(d, 360.0f);
  if (w < 0) w += 360.0f;
  if (w >= 360.0f) w -= 360.0f;
  return w;
}
}  // namespace

Mat3 rotationFromEulerDeg(Vec3 e) {
  // R = Ry * Rx * Rz: z first, then x, then y.
  return aboutY(e.y * kDegToRad) * aboutX(e.x * kDegToRad) * aboutZ(e.z * kDegToRad);
}

Vec3 eulerDegFromRotation(const Mat3& r) {
  // For R = Ry Rx Rz: r[1][2] = -sin(x).
  const float sx = std::clamp(-r.m[1][2], -1.0f, 1.0f);
  // asin gives only -90 to 90 degrees, so the angles may differ from those the matrix was built
  // from while describing the same rotation: (120, 0, 0) comes back as (60, 180, 180).
  const float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    // Both arguments carry the factor cos(x), which cancels while it is not near zero; z is found
    // likewise.
    y = std::atan2(r.m[0][2], r.m[2][2]);
    z = std::atan2(r.m[1][0], r.m[1][1]);
  } else {
    // Gimbal lock: fold the whole turn into y.
    y = std::atan2(-r.m[2][0], r.m[0][0]);
    z = 0;
  }
  return {wrapDeg(x * kRadToDeg), wrapDeg(y * kRadToDeg), wrapDeg(z * kRadToDeg)};
}

}  // namespace engine
