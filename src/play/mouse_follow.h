// mouseFollow: keeps its object (the "mouseHelperBegin" marker) under the pointer, at depth
// `zOffset`, through the scene camera.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

class mouseFollow : public engine::Component {
 public:
  float zOffset = -0.5f;       // depth at which the marker is held
  engine::Vec3 tmpPosition;    // last world point found under the pointer

  void update() override;
};
