/*
 * Converts the pointer to a world point each frame and moves the object there.
 */
#include "play/mouse_follow.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

void mouseFollow::follow() {
  const engine::Vec2 pointer = input().pointerPosition();
  const engine::Vec3 W = scene().camera().screenToWorld(pointer, kPointerDepth);
  // Without a finite point the marker keeps its last place.
  if (!std::isfinite(W.x) || !std::isfinite(W.y)) return;
  tmpPosition = W;
  object().setPosition({W.x, W.y, zOffset});
}

void mouseFollow::update() { follow(); }
