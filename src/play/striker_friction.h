// StrikerFriction: brings the striker to rest the way the pieces come to rest. With its low
// glide drag alone a spent shot would creep on for several seconds; below `kSlowSpeed` the
// striker gets the pieces' stopping drag, so a shot is over within the 5 s settle time.
#pragma once

#include "engine/scene/component.h"

class StrikerFriction : public engine::Component {
 public:
  static constexpr float kSlowSpeed = 3.0f;  // units/s
  static constexpr float kSlowDrag = 3.0f;

  void update() override;
};
