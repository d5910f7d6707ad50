// A formation's opening arrangement drawn small: the middle of the board with the queen and the
// men where the match racks them, at their true spacing (the shop's cards and the set-up show it).
#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace scenes {

// The part of the board a preview shows: this many world units square round the centre spot.
inline constexpr float kPreviewSpan = 9.0f;

// A preview of `formation`, `size` units square, centred at `at` (local to `parent`).
engine::SceneObject& formationPreview(engine::Scene& scene, const std::string& name, engine::Vec3 at, float size,
                                      int formation, engine::SceneObject* parent = nullptr);

}  // namespace scenes
