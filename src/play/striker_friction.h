// StrikerFriction: brings the striker to rest the way the pieces come to rest: below
// `kSlowSpeed` it gets a stopping drag, above it its glide drag, so a spent shot does not
// creep on through the settle time.
//
// The drag is chosen after the frame's tasks have run (late update), just before the next
// physics step: an impulse given from a frame task (the computer's shot) is then seen like one
// given on a pointer release, and every shot of the same strength leaves at the same speed
// instead of losing its first step to the resting striker's stopping drag.
#pragma once

#include "engine/physics/rigid_body.h"
#include "engine/scene/component.h"

class StrikerFriction : public engine::Component {
 public:
  static constexpr float kSlowSpeed = 1.0f;  // units/s
  static constexpr float kSlowDrag = 3.0f;

  void lateUpdate() override;

 private:
  engine::RigidBody* body_ = nullptr;  // found at the first late update
};
