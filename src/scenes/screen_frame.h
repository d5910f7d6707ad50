// What every menu screen starts from: the camera and the painted backdrop.
#pragma once

#include "engine/scene/scene.h"
#include "scenes/menu_art.h"
#include "scenes/scene_kit.h"

namespace scenes {

inline constexpr float kScreenHalfHeight = 10.8f;  // the reference view is 38.4 × 21.6 units
inline constexpr engine::Color kTitleGold = engine::Color::rgb(255, 210, 90);

// Camera at the origin and the backdrop, large enough for any window shape.
inline void screenFrame(engine::Scene& scene) {
  scene.camera().center = {0, 0};
  scene.camera().halfHeight = kScreenHalfHeight;
  quad(object(scene, "Backdrop", {0, 0, 30}), menuArt().backdrop, {64, 36, 1});
}

}  // namespace scenes
