// StrikerPhysics: the striker's body and contact settings, tuned for the feel the board aims at:
// a full-force shot (impulse about 258, the player's strongest) crosses the 19.3-unit board in
// well under half a second and still runs several lengths of the board before it comes to rest.
// The match scene gives these to the striker's RigidBody and CircleCollider.
#pragma once

struct StrikerPhysics {
  // Body mass. Full-force shots start at 258 / 4 ≈ 65 units/s (player) and 287 / 4 ≈ 72 (computer).
  static constexpr float kMass = 4.0f;
  // Linear damping: v *= 1 / (1 + dt · drag) per step.
  static constexpr float kDrag = 0.8f;
  static constexpr float kAngularDrag = 0.5f;
  // Bounce off rails and pieces, and contact friction.
  static constexpr float kRestitution = 0.8f;
  static constexpr float kFriction = 0.05f;
  // Continuous collision: the striker moves fast enough to tunnel otherwise.
  static constexpr bool kBullet = true;
};
