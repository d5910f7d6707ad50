// Small vector math for the engine: 2- and 3-vectors, Euler rotations in degrees, smoothstep.
// The board lies in the x–y plane; z is drawing depth (smaller z is nearer the camera).
#pragma once

#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr Vec2 xy() const { return {x, y}; }
};

inline constexpr Vec3 scaleEach(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// Unit vector of `v`, or the zero vector when `v` is (nearly) zero.
Vec3 normalized(Vec3 v);

// Unsigned angle between two vectors in degrees, 0 to 180; 0 when either is (nearly) zero.
float angleBetweenDeg(Vec3 a, Vec3 b);

// Smoothstep interpolation from a to b: t is clamped to [0, 1] and eased by 3t² − 2t³.
float smoothStep(float a, float b, float t);

// A rotation as a 3×3 matrix (row-major, acting on column vectors).
struct Mat3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 apply(Vec3 v) const;
  Mat3 operator*(const Mat3& o) const;
  Mat3 transposed() const;
};

// Rotation from Euler angles in degrees, applied about z, then x, then y (the usual order of
// scene editors: roll about z is innermost).
Mat3 rotationFromEulerDeg(Vec3 eulerDeg);
// Euler angles in degrees (each in [0, 360)) of a rotation matrix; inverse of the above.
Vec3 eulerDegFromRotation(const Mat3& r);

}  // namespace engine
