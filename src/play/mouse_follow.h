// mouseFollow: keeps its object (the "mouseHelperBegin" marker) under the pointer, at depth
// `zOffset`, through the scene camera.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "match/board_geometry.h"

class mouseFollow : public engine::Component {
 public:
  // Depth at which the pointer is converted to a world point.
  static constexpr float kPointerDepth = 10.0f;

  float zOffset = geometry::kPieceZ;  // depth at which the marker is held
  engine::Vec3 tmpPosition;    // last world point found under the pointer

  void update() override;
  // Moves the marker under the pointer now. The striker control calls it before it reads the
  // marker in a drag frame, which is handled before the frame's updates.
  void follow();
};
