// StrikerPhysics: the striker's body and contact settings, tuned with bench/board_feel.cpp on
// the match scene: a full-force shot (impulse about 258, the player's strongest) leaves at
// about 3.1 m/s, crosses the board in well under half a second and makes about four
// runs of the board; the softest legal shot stops within half the board. The match scene gives
// these to the striker's RigidBody and CircleCollider.
#pragma once

#include "match/board_feel.h"

struct StrikerPhysics {
  // Body mass. Full-force shots start at 258 / 3.2 ≈ 81 units/s (player) and 287 / 3.2 ≈ 90
  // (computer): the first run to the far rail takes about 0.2 s.
  static constexpr float kMass = 3.2f;
  // Linear damping: v *= 1 / (1 + dt · drag) per step (air and the felt of the powder), beneath
  // the board's constant sliding friction.
  static constexpr float kDrag = 0.02f;
  static constexpr float kAngularDrag = 0.5f;
  static constexpr float kSurfaceFriction = 24.0f;
  static constexpr float kSpinFriction = BoardFeel::kSpinFriction;
  // Bounce and contact friction. Contacts take the smaller restitution of the two, so this
  // sets the striker against the men (nearly elastic); the rails' own value sets their loss.
  static constexpr float kRestitution = 0.9f;
  static constexpr float kFriction = 0.05f;
  // Continuous collision: the striker moves fast enough to tunnel otherwise.
  static constexpr bool kBullet = true;
};
